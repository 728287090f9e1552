// Window positions: SetWindowPos flags, WM_WINDOWPOSCHANGING changes,
// WM_NCCALCSIZE, mapping, z-order, show states, maximise and minimise.
#include "tests/platform/window_test_support.h"

namespace {

class WindowPos : public WindowTest {
 protected:
  RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }
  RECT ClientRect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
  }
  // Takes the flags of the first WM_WINDOWPOSCHANGED in the log, whichever window got it, or 0 if
  // there is none. Clear the log before the action under test.
  UINT ChangedFlags() {
    for (const auto& m : log().Entries())
      if (m.message == WM_WINDOWPOSCHANGED) return m.pos.flags;
    return 0;
  }
};

TEST_F(WindowPos, FlagsDecideWhichMessagesFollow) {
  struct Case {
    const char* name;
    // Not edges here: the four fields are passed to SetWindowPos as x, y, width and height.
    RECT to;
    UINT flags;
    std::vector<Expect> sequence;
    UINT reportedFlags;  // bits WM_WINDOWPOSCHANGED must carry
  } cases[] = {
      {"move", {50, 60, 0, 0}, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
       {{WM_WINDOWPOSCHANGING},
        {WM_WINDOWPOSCHANGED},
        {WM_MOVE, kLParam, 0, nullptr, MAKELPARAM(50, 60)}},
       SWP_NOSIZE | SWP_NOCLIENTSIZE},
      {"size", {0, 0, 300, 200}, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
       {{WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE, kWParam, TRUE}, {WM_WINDOWPOSCHANGED},
        {WM_SIZE, kWParam | kLParam, SIZE_RESTORED, nullptr, MAKELPARAM(300, 200)}},
       SWP_NOMOVE | SWP_NOCLIENTMOVE},
      {"same place and size", {10, 10, 100, 100}, SWP_NOZORDER | SWP_NOACTIVATE,
       {{WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}},
       SWP_NOMOVE | SWP_NOSIZE | SWP_NOCLIENTMOVE | SWP_NOCLIENTSIZE},
      {"frame changed", {0, 0, 0, 0}, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED,
       {{WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE, kWParam, TRUE}, {WM_WINDOWPOSCHANGED}},
       SWP_FRAMECHANGED},
      {"no changing message", {20, 20, 0, 0}, SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING,
       {{WM_WINDOWPOSCHANGED}, {WM_MOVE, kLParam, 0, nullptr, MAKELPARAM(20, 20)}},
       SWP_NOSIZE},
  };
  // Each case starts from a new 100 by 100 window at (10, 10). That is why the row with 10, 10,
  // 100, 100 changes nothing and must come back with the no-move and no-size bits set, though the
  // caller did not pass them.
  for (const Case& c : cases) {
    HWND hwnd = Create(WS_POPUP, {10, 10, 110, 110});
    log().Clear();
    SetWindowPos(hwnd, nullptr, c.to.left, c.to.top, c.to.right, c.to.bottom, c.flags);
    EXPECT_TRUE(SequenceIs(log().For(hwnd), c.sequence)) << c.name;
    // Masks with the expected bits, so further bits in the message are allowed.
    EXPECT_EQ(ChangedFlags() & c.reportedFlags, c.reportedFlags) << c.name;
    DestroyWindow(hwnd);
  }
}

TEST_F(WindowPos, WindowPosChangingMayChangeTheProposal) {
  HWND hwnd = Create(WS_POPUP, {10, 10, 110, 110});
  // Edits the record in place and returns false, leaving the message to its usual handling; the
  // changed values still decide the outcome.
  SetHandler(hwnd, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m != WM_WINDOWPOSCHANGING) return false;
    auto* wp = reinterpret_cast<WINDOWPOS*>(l);
    if (!(wp->flags & SWP_NOSIZE)) wp->cx = 200;  // a fixed width
    wp->flags |= SWP_NOMOVE;                      // and a fixed place
    return false;
  });
  SetWindowPos(hwnd, nullptr, 500, 500, 300, 300, SWP_NOZORDER);
  // The request was (500, 500) at 300 by 300. The handler forbids the move and sets the width to
  // 200, so the window stays at (10, 10) and becomes 200 by 300.
  EXPECT_EQ(WindowRect(hwnd), (RECT{10, 10, 210, 310}));
}

TEST_F(WindowPos, TheChangingRecordCarriesTheCurrentPlaceForNoMoveAndNoSize) {
  HWND hwnd = Create(WS_POPUP, {10, 20, 110, 120});
  static WINDOWPOS seen;
  SetHandler(hwnd, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_WINDOWPOSCHANGING) seen = *reinterpret_cast<WINDOWPOS*>(l);
    return false;
  });
  // The zeros passed here must not reach the handler: it sees the current place (10, 20) and the
  // size 110 - 10 by 120 - 20, so it can calculate with them whatever the flags say.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.y, 20);
  EXPECT_EQ(seen.cx, 100);
  EXPECT_EQ(seen.cy, 100);
}

TEST_F(WindowPos, NcCalcSizeDecidesTheClientArea) {
  HWND plain = Create(WS_POPUP, {0, 0, 200, 100});
  EXPECT_EQ(ClientRect(plain), (RECT{0, 0, 200, 100}));

  HWND framed = Create(WS_POPUP | WS_THICKFRAME, {0, 0, 200, 100});
  RECT frame{0, 0, 0, 0};
  // Growing an empty rectangle by the frame gives the frame's thickness as negative left and top
  // values.
  AdjustWindowRectEx(&frame, WS_POPUP | WS_THICKFRAME, FALSE, 0);
  EXPECT_LT(frame.left, 0);
  // Adding twice a negative value shrinks the area: with a frame of 4 pixels the width would be
  // 200 - 8 = 192.
  EXPECT_EQ(ClientRect(framed), (RECT{0, 0, 200 + 2 * frame.left, 100 + 2 * frame.top}));

  HWND inset = Create(WS_POPUP, {100, 100, 300, 200});
  SetHandler(inset, [](HWND, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    // Only with a nonzero wParam does lParam point to NCCALCSIZE_PARAMS; otherwise it is a plain
    // RECT.
    if (m != WM_NCCALCSIZE || !w) return false;
    RECT& rc = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
    rc.left += 10;
    rc.top += 20;
    rc.right -= 10;
    rc.bottom -= 5;
    *r = 0;
    return true;
  });
  // The handler was set after creation, so the client area is still the full window.
  // SWP_FRAMECHANGED asks for it to be calculated again without a move or a resize.
  SetWindowPos(inset, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  // 200 less 10 on each side is 180, and 100 less 20 and 5 is 75. The client origin moves to 100 +
  // 10 and 100 + 20 on the screen.
  EXPECT_EQ(ClientRect(inset), (RECT{0, 0, 180, 75}));
  POINT p{0, 0};
  ClientToScreen(inset, &p);
  EXPECT_EQ(p, (POINT{110, 120}));
}

TEST_F(WindowPos, PointsMapBetweenWindows) {
  HWND top = Create(WS_POPUP, {100, 50, 500, 450});
  HWND child = Create(WS_CHILD, {20, 30, 120, 130}, top);
  POINT p{5, 5};
  ClientToScreen(child, &p);
  // Parent origin, child offset and point add up: 100 + 20 + 5 = 125 and 50 + 30 + 5 = 85. Going
  // back through the top window takes off only (100, 50).
  EXPECT_EQ(p, (POINT{125, 85}));
  ScreenToClient(top, &p);
  EXPECT_EQ(p, (POINT{25, 35}));
  POINT pts[2] = {{0, 0}, {10, 10}};
  // From the child to its parent only the child's offset (20, 30) is added, to each point in the
  // array.
  MapWindowPoints(child, top, pts, 2);
  EXPECT_EQ(pts[0], (POINT{20, 30}));
  EXPECT_EQ(pts[1], (POINT{30, 40}));
  EXPECT_EQ(WindowRect(child), (RECT{120, 80, 220, 180}));
}

TEST_F(WindowPos, TopmostWindowsStayAboveAndInsertAfterPlacesBelow) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  HWND b = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  HWND topmost = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, nullptr, WS_EX_TOPMOST);
  HWND c = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  // The list runs from the top down. The last window made comes first among the ordinary ones, yet
  // stays under the topmost one.
  EXPECT_EQ(screen().Stacking(), (std::vector<HWND>{topmost, c, b, a}));
  // The window a already lies directly below b, so the order must not change.
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(screen().Stacking(), (std::vector<HWND>{topmost, c, b, a}));
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(screen().Stacking(), (std::vector<HWND>{topmost, b, a, c}));
  // HWND_TOP raises a only to the top of the ordinary windows; topmost stays above it.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(screen().Stacking(), (std::vector<HWND>{topmost, a, b, c}));
  // HWND_TOPMOST moves c into the upper group, in front of the window already there, and sets its
  // extended style.
  SetWindowPos(c, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(screen().Stacking(), (std::vector<HWND>{c, topmost, a, b}));
  EXPECT_TRUE(GetWindowLongW(c, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(WindowPos, OwnedWindowsStayAboveTheirOwner) {
  HWND owner = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND owned = Create(WS_POPUP | WS_VISIBLE, {10, 10, 50, 50}, owner);
  HWND below = Create(WS_POPUP | WS_VISIBLE, {10, 10, 50, 50}, owner);
  HWND other = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // The shadow pattern: a window placed directly after another.
  SetWindowPos(below, owned, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(screen().Stacking(), (std::vector<HWND>{other, owned, below, owner}));
  // Activating the owner lifts the whole group above the other window, with the owned windows
  // still in front and in their former order.
  SetActiveWindow(owner);
  EXPECT_EQ(screen().Stacking(), (std::vector<HWND>{owned, below, owner, other}));
  // An owned window never goes below its owner.
  SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  std::vector<HWND> stack = screen().Stacking();
  // Gives the index in the list, where a smaller number is nearer the top.
  auto pos = [&](HWND h) { return std::find(stack.begin(), stack.end(), h) - stack.begin(); };
  EXPECT_LT(pos(owned), pos(owner));
}

TEST_F(WindowPos, MaximiseFillsTheWorkAreaAndRestoreGoesBack) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE | WS_THICKFRAME | WS_MAXIMIZEBOX, {100, 100, 1060, 800});
  // A skinned window asks for exactly the work area, as its frame base does.
  SetHandler(hwnd, [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m != WM_GETMINMAXINFO) return false;
    auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The position and size are taken from the work area, so the maximised window is exactly 1920
    // by 1040, with no frame outside it. Returning true keeps the default answer from replacing
    // these values.
    mmi->ptMaxPosition = {work.left, work.top};
    mmi->ptMaxSize = {work.right - work.left, work.bottom - work.top};
    return true;
  });
  log().Clear();
  SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_EQ(WindowRect(hwnd), (RECT{0, 0, 1920, 1040}));
  EXPECT_EQ(screen().Native(hwnd)->state, NativeShowState::Maximized);
  auto sizes = log().For(hwnd);
  // Finds the first WM_SIZE after the log was cleared; its wParam must already say that the window
  // is maximised.
  auto it = std::find_if(sizes.begin(), sizes.end(), [](const LoggedMessage& m) { return m.message == WM_SIZE; });
  ASSERT_NE(it, sizes.end());
  EXPECT_EQ(it->wParam, SIZE_MAXIMIZED);
  EXPECT_TRUE(ChangedFlags() & SWP_STATECHANGED);

  SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(hwnd));
  // The place from before maximising was remembered and comes back unchanged.
  EXPECT_EQ(WindowRect(hwnd), (RECT{100, 100, 1060, 800}));
  EXPECT_EQ(screen().Native(hwnd)->state, NativeShowState::Normal);
}

TEST_F(WindowPos, WithoutAHandlerMaximiseCoversTheWorkAreaWithTheFrameOutside) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE | WS_THICKFRAME, {100, 100, 400, 400});
  ShowWindow(hwnd, SW_MAXIMIZE);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_THICKFRAME, FALSE, 0);
  // The frame values are negative, so the window reaches past the work area on every side. With a
  // frame of 4 pixels it would be -4, -4, 1924, 1044.
  EXPECT_EQ(WindowRect(hwnd), (RECT{frame.left, frame.top, 1920 - frame.left, 1040 - frame.top}));
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(origin, (POINT{0, 0})) << "the client area starts at the work area";
}

TEST_F(WindowPos, AWindowCreatedMaximisedAppearsMaximised) {
  // Without WS_VISIBLE the window is maximised but hidden; a plain SW_SHOW must keep that state
  // and not fall back to the normal size.
  HWND hwnd = Create(WS_POPUP | WS_MAXIMIZE | WS_THICKFRAME, {100, 100, 400, 400});
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_EQ(screen().Native(hwnd)->state, NativeShowState::Maximized);
  ShowWindow(hwnd, SW_RESTORE);
  // The rectangle given at creation serves as the place to restore to, although the window was
  // never shown there.
  EXPECT_EQ(WindowRect(hwnd), (RECT{100, 100, 400, 400}));
}

TEST_F(WindowPos, MinimiseHidesOwnedPopupsAndPassesActivationOn) {
  // An unrelated visible window, there to take over activation when the owner is minimised.
  HWND other = Create(WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  HWND owner = Create(WS_POPUP | WS_VISIBLE | WS_MINIMIZEBOX, {100, 100, 400, 400});
  HWND popup = Create(WS_POPUP | WS_VISIBLE, {120, 120, 200, 200}, owner, WS_EX_TOOLWINDOW);
  SetActiveWindow(owner);
  SendMessageW(owner, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(owner));
  // The popup is hidden along with its owner and comes back when the owner is restored, without
  // being shown by its own call.
  EXPECT_FALSE(IsWindowVisible(popup));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(screen().Native(owner)->state, NativeShowState::Minimized);
  SendMessageW(owner, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(owner));
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(WindowRect(owner), (RECT{100, 100, 400, 400}));
}

TEST_F(WindowPos, RestoringAMinimisedMaximisedWindowMaximisesIt) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {100, 100, 400, 400});
  ShowWindow(hwnd, SW_MAXIMIZE);
  RECT maximised = WindowRect(hwnd);
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  // While minimised the window does not count as zoomed, but it remembers that it was.
  EXPECT_FALSE(IsZoomed(hwnd));
  // Two restores are needed: the first returns to the maximised state, the second to the normal
  // rectangle.
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(hwnd));
  EXPECT_EQ(WindowRect(hwnd), maximised);
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_EQ(WindowRect(hwnd), (RECT{100, 100, 400, 400}));
}

TEST_F(WindowPos, ShowAndHideReportThePreviousVisibility) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 10, 10});
  // The result tells whether the window was visible before the call, not whether the call worked,
  // so showing a new hidden window answers FALSE.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_NE(GetActiveWindow(), hwnd) << "SW_SHOWNA does not activate";
  log().Clear();
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_TRUE(SequenceIs(log().For(hwnd), {{WM_SHOWWINDOW, kWParam, FALSE},
                                           {WM_WINDOWPOSCHANGING},
                                           {WM_WINDOWPOSCHANGED}}));
  log().Clear();
  EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_TRUE(log().For(hwnd).empty()) << "hiding a hidden window sends nothing";
  EXPECT_EQ(screen().Native(hwnd)->state, NativeShowState::Hidden);
}

TEST_F(WindowPos, ChildWindowsAreShownOnlyWithTheirParent) {
  HWND parent = Create(WS_POPUP, {0, 0, 100, 100});
  HWND child = Create(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent);
  // WS_VISIBLE alone is not enough: a window counts as visible only when its parents are too.
  // Showing the parent changes the answer without touching the child.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(WindowPos, EnablingSendsWmEnableAndAnswersThePreviousState) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  log().Clear();
  // The result tells whether the window was disabled before. The first call finds it enabled and
  // answers FALSE; the next two find it disabled and answer TRUE.
  EXPECT_FALSE(EnableWindow(hwnd, FALSE));
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  EXPECT_TRUE(EnableWindow(hwnd, FALSE));
  EXPECT_TRUE(EnableWindow(hwnd, TRUE));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
  // Three calls but only two WM_ENABLE messages, as disabling a disabled window sends nothing.
  // WM_KILLFOCUS is optional here, so the sequence matches with or without it.
  EXPECT_TRUE(SequenceIs(log().For(hwnd), {{WM_CANCELMODE},
                                           {WM_KILLFOCUS, kOptional},
                                           {WM_ENABLE, kWParam, FALSE},
                                           {WM_ENABLE, kWParam, TRUE}}));
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
}

TEST_F(WindowPos, CreationKeepsTheSizeWithinTheTrackingLimits) {
  // A sizable window asked for at 20 by 20 is enlarged to the smallest tracking size from the
  // start.
  HWND hwnd = Create(WS_POPUP | WS_THICKFRAME, {0, 0, 20, 20});
  RECT r = WindowRect(hwnd);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK));
}

TEST_F(WindowPos, ScreenAndWorkAreaComeFromTheBackend) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  // The work area is 40 pixels shorter than the 1080 pixel screen; the maximising tests above rely
  // on the same 1920 by 1040.
  EXPECT_EQ(work, (RECT{0, 0, 1920, 1040}));
}

}  // namespace
