// The interactive move and size loop, driven by injected drags, and the
// caption double click.
#include "tests/platform/window_test_support.h"

namespace {

// Drags go through the injected screen, and the results are read from window rectangles and the
// message log. Coordinates given to Drag and Click are screen coordinates, whereas the handler's
// zones are measured in the client area.
class SizeMove : public WindowTest {
 protected:
  // A skinned-like window: the client area is the whole window, the top 30
  // pixels drag it, 6-pixel edges size it, and the minimum size is 200 x 150.
  HWND CreateSkinned(RECT r, DWORD extraStyle = WS_THICKFRAME) {
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX | extraStyle, r);
    SetHandler(hwnd, [](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* result) {
      switch (m) {
        case WM_NCCALCSIZE:
          *result = 0;
          return true;
        // Returning false after filling in the minimum lets the normal handling continue with the
        // other limits untouched.
        case WM_GETMINMAXINFO:
          reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {200, 150};
          return false;
        case WM_NCHITTEST: {
          POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
          ScreenToClient(h, &p);
          RECT c;
          GetClientRect(h, &c);
          // The corner is tested before the single edges, or it would be taken for the right edge.
          // For a window at 100,100,500,400 the point (498, 398) is (398, 298) in the client area,
          // past both 394 and 294, so it gives HTBOTTOMRIGHT.
          bool right = p.x >= c.right - 6;
          bool bottom = p.y >= c.bottom - 6;
          *result = right && bottom ? HTBOTTOMRIGHT
                    : p.x < 6       ? HTLEFT
                    : right         ? HTRIGHT
                    : p.y < 30      ? HTCAPTION
                                    : HTCLIENT;
          return true;
        }
        default:
          return false;
      }
    });
    // The handler is installed after creation, so SWP_FRAMECHANGED asks for WM_NCCALCSIZE again.
    // Without it the client area would still be the one worked out before the handler was there.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    screen().ProcessPending();
    return hwnd;
  }
  RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }
};

TEST_F(SizeMove, DraggingTheCaptionMovesTheWindowByTheDrag) {
  HWND hwnd = CreateSkinned({100, 100, 500, 400});
  // These messages are left out so that the sequence below shows just the loop's own order and
  // does not depend on painting or mouse traffic.
  log().Ignore({WM_NCHITTEST, WM_SETCURSOR, WM_NCMOUSEMOVE, WM_MOUSEMOVE, WM_GETMINMAXINFO,
                WM_MOVING, WM_CAPTURECHANGED, WM_NCCALCSIZE, WM_LBUTTONUP, WM_NCPAINT, WM_ERASEBKGND,
                WM_PAINT, WM_MOUSEACTIVATE});
  log().Clear();
  // The drag of (60, 40) in three steps gives 20 across and 13.33 down for each. Cut to whole
  // pixels, the window's tops are 113, 126 and 140, as the WM_MOVE values below show.
  screen().Drag({200, 110}, {260, 150}, 3);
  EXPECT_EQ(WindowRect(hwnd), (RECT{160, 140, 560, 440}));
  EXPECT_EQ(screen().Native(hwnd)->rect, (RECT{160, 140, 560, 440}));
  // Each step of the drag is a move alone, at the window's new place.
  constexpr LPARAM kDragMove = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  const LPARAM from = MAKELPARAM(200, 110);
  // The posted button press turns into a WM_SYSCOMMAND whose low bits carry the hit code, added to
  // SC_MOVE. Both messages hold the press point in screen coordinates.
  EXPECT_TRUE(SequenceIs(log().For(hwnd),
                         {
                             {WM_NCLBUTTONDOWN, kPosted | kWParam | kLParam, HTCAPTION, nullptr, from},
                             {WM_SYSCOMMAND, kWParam | kLParam, SC_MOVE + HTCAPTION, nullptr, from},
                             {WM_ENTERSIZEMOVE},
                             {WM_WINDOWPOSCHANGING, kLParam, 0, nullptr, kDragMove},
                             {WM_WINDOWPOSCHANGED, kLParam, 0, nullptr, kDragMove | SWP_NOCLIENTSIZE},
                             {WM_MOVE, kLParam, 0, nullptr, MAKELPARAM(120, 113)},
                             {WM_WINDOWPOSCHANGING, kLParam, 0, nullptr, kDragMove},
                             {WM_WINDOWPOSCHANGED, kLParam, 0, nullptr, kDragMove | SWP_NOCLIENTSIZE},
                             {WM_MOVE, kLParam, 0, nullptr, MAKELPARAM(140, 126)},
                             {WM_WINDOWPOSCHANGING, kLParam, 0, nullptr, kDragMove},
                             {WM_WINDOWPOSCHANGED, kLParam, 0, nullptr, kDragMove | SWP_NOCLIENTSIZE},
                             {WM_MOVE, kLParam, 0, nullptr, MAKELPARAM(160, 140)},
                             {WM_EXITSIZEMOVE},
                         }));
  // The loop takes the mouse capture for the drag and must have let go of it by the end.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SizeMove, BorderDragsResizeWithinTheMinimumSize) {
  struct Case {
    const char* name;
    POINT from;
    POINT to;
    RECT result;
  } cases[] = {
      {"right edge wider", {498, 200}, {598, 220}, {100, 100, 600, 400}},
      {"left edge narrower", {102, 200}, {152, 200}, {150, 100, 500, 400}},
      {"left edge past the minimum", {102, 200}, {452, 200}, {300, 100, 500, 400}},
      {"corner smaller than allowed", {498, 398}, {150, 150}, {100, 100, 300, 250}},
  };
  // The edge opposite the dragged one stays put when the minimum is reached. Moving the left edge
  // by 350 would put it at 450 and leave a width of 50, so it stops at 300, which is 200 short of
  // the right edge at 500. For the corner, the top left stays and 100 + 200 by 100 + 150 gives
  // 300, 250.
  for (const Case& c : cases) {
    HWND hwnd = CreateSkinned({100, 100, 500, 400});
    log().Clear();
    screen().Drag(c.from, c.to);
    EXPECT_EQ(WindowRect(hwnd), c.result) << c.name;
    EXPECT_EQ(log().Count(WM_ENTERSIZEMOVE, hwnd), 1) << c.name;
    EXPECT_EQ(log().Count(WM_EXITSIZEMOVE, hwnd), 1) << c.name;
    EXPECT_GE(log().Count(WM_SIZING, hwnd), 1) << c.name;
    // Each case starts with a new window in the same place, so the previous one must go before it
    // can get in the way of the next drag.
    DestroyWindow(hwnd);
  }
}

// A child window out to the window's edges (a page view) leaves the resize
// zones to the window; elsewhere the child takes its own clicks.
TEST_F(SizeMove, ResizeZonesSizeTheWindowOverAChildReachingIntoThem) {
  HWND hwnd = CreateSkinned({100, 100, 500, 400});
  // On screen the child covers 100,130 to 500,400, so it lies over the window's left, right and
  // bottom sizing zones.
  HWND page = Create(WS_CHILD | WS_VISIBLE, {0, 30, 400, 300}, hwnd);
  log().Clear();
  screen().Drag({497, 397}, {537, 427});
  EXPECT_EQ(WindowRect(hwnd), (RECT{100, 100, 540, 430}));
  EXPECT_EQ(log().Count(WM_LBUTTONDOWN, page), 0);
  // The press is two pixels inside the left edge, which moves by the drag's -40 from 100 to 60,
  // while the right and bottom keep the first drag's result.
  screen().Drag({102, 300}, {62, 300});
  EXPECT_EQ(WindowRect(hwnd), (RECT{60, 100, 540, 430}));

  log().Clear();
  // This point is well clear of the 6-pixel zones, so the press belongs to the child and starts no
  // sizing.
  screen().Click({300, 300});
  EXPECT_EQ(log().Count(WM_LBUTTONDOWN, page), 1);
  EXPECT_EQ(log().Count(WM_ENTERSIZEMOVE, hwnd), 0);
}

TEST_F(SizeMove, WithoutASizingFrameBordersDoNotSize) {
  // The handler still answers HTRIGHT at the drag's start. Only the missing WS_THICKFRAME keeps
  // the window from being sized.
  HWND hwnd = CreateSkinned({100, 100, 500, 400}, 0);
  screen().Drag({498, 200}, {598, 200});
  EXPECT_EQ(WindowRect(hwnd), (RECT{100, 100, 500, 400}));
}

TEST_F(SizeMove, EscapePutsTheWindowBack) {
  HWND hwnd = CreateSkinned({100, 100, 500, 400});
  // The events are sent one by one because Escape has to arrive while the button is still down.
  // The release comes after the loop has ended and must not start or end another, hence the single
  // WM_EXITSIZEMOVE.
  BackendEvents::MouseMove({200, 110});
  BackendEvents::MouseButton(MouseButton::Left, true, {200, 110});
  BackendEvents::MouseMove({300, 200});
  BackendEvents::Key(VK_ESCAPE, true, 0);
  BackendEvents::MouseButton(MouseButton::Left, false, {300, 200});
  screen().ProcessPending();
  EXPECT_EQ(WindowRect(hwnd), (RECT{100, 100, 500, 400}));
  EXPECT_EQ(log().Count(WM_EXITSIZEMOVE, hwnd), 1);
}

TEST_F(SizeMove, WindowPosChangingSeesEveryStepAndCanHoldTheWindow) {
  HWND hwnd = CreateSkinned({100, 100, 500, 400});
  HWND follower = Create(WS_POPUP | WS_VISIBLE, {600, 100, 700, 200});
  // Static so that the handler, which captures nothing, can reach the follower.
  static HWND following;
  following = follower;
  // A window that keeps another beside it, the way a login view follows
  // its launcher, and that never goes left of x = 50.
  SetHandler(hwnd, [](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* result) {
    if (m == WM_NCCALCSIZE) {
      *result = 0;
      return true;
    }
    if (m == WM_NCHITTEST) {
      *result = HTCAPTION;
      return true;
    }
    if (m != WM_WINDOWPOSCHANGING) return false;
    auto* wp = reinterpret_cast<WINDOWPOS*>(l);
    // Without a move in the change, x and y mean nothing, so the follower must stay where it is.
    if (wp->flags & SWP_NOMOVE) return false;
    // The limit is applied before the follower's distance is worked out, so the follower moves
    // only as far as the window really will. GetWindowRect still gives the old place at this
    // point.
    wp->x = std::max(wp->x, 50);
    RECT now;
    GetWindowRect(h, &now);
    RECT other;
    GetWindowRect(following, &other);
    SetWindowPos(following, nullptr, other.left + wp->x - now.left, other.top + wp->y - now.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return false;
  });
  // Steps of (-20, 10) take the window's left edge to 80 and 60, and then it is held at 50. The
  // follower thus ends 50 to the left and 50 down, at 550, 150.
  screen().Drag({200, 110}, {100, 160}, 5);
  EXPECT_EQ(WindowRect(hwnd), (RECT{50, 150, 450, 450}));
  EXPECT_EQ(WindowRect(follower), (RECT{550, 150, 650, 250}));
}

TEST_F(SizeMove, CaptionDoubleClickMaximisesAndRestores) {
  HWND hwnd = CreateSkinned({100, 100, 500, 400});
  screen().Click({200, 110});
  screen().Click({200, 110});
  EXPECT_TRUE(IsZoomed(hwnd));
  // Enough time passes that the next click is not paired with the earlier ones and starts a double
  // click of its own.
  screen().AdvanceClock(1000);
  RECT r = WindowRect(hwnd);
  // Measured from the maximised window's own corner, so the click is in the 30-pixel caption
  // wherever that window lies.
  screen().Click({r.left + 200, r.top + 10});
  screen().Click({r.left + 200, r.top + 10});
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_EQ(WindowRect(hwnd), (RECT{100, 100, 500, 400}));
}

TEST_F(SizeMove, AMaximisedWindowDoesNotMove) {
  HWND hwnd = CreateSkinned({100, 100, 500, 400});
  ShowWindow(hwnd, SW_MAXIMIZE);
  // Read after maximising, so the test does not depend on the size of the screen.
  RECT before = WindowRect(hwnd);
  screen().Drag({200, 10}, {300, 100});
  EXPECT_EQ(WindowRect(hwnd), before);
}

TEST_F(SizeMove, WithoutAMaximiseBoxTheCaptionDoubleClickDoesNothing) {
  HWND hwnd = CreateSkinned({100, 100, 500, 400});
  // The box is removed after creation, so the style has to be looked at when the double click
  // happens. The cast gives the mask the signed type GetWindowLongW returns.
  SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~static_cast<LONG>(WS_MAXIMIZEBOX));
  screen().Click({200, 110});
  screen().Click({200, 110});
  EXPECT_FALSE(IsZoomed(hwnd));
}

}  // namespace
