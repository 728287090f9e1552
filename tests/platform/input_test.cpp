// Input routing: hit testing, activation by click, double clicks, leave
// and hover tracking, keys, focus and the cursor; capture is in the backend
// suite (tests/backend/backend_suite.h).
#include "tests/platform/window_test_support.h"

namespace {

// Tests inject pointer and key events through screen(), which also steps the clock, and then read
// what the windows received from log(). Creating windows logs messages too, so a test clears the
// log just before the input it measures.
class Input : public WindowTest {
 protected:
  // A window whose top 30 pixels are its caption and whose 5-pixel edges
  // size it, like a skinned frame.
  HWND CreateFramed(RECT r, const char16_t* cls = kLogClass, HWND owner = nullptr) {
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE | WS_THICKFRAME | WS_MAXIMIZEBOX, r, owner, 0, cls);
    // Returning true answers the message with *result; returning false leaves it to the rest of
    // the window's handling. The log records a message either way, so answered messages can still
    // be counted.
    SetHandler(hwnd, [](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* result) {
      if (m == WM_NCCALCSIZE) {
        *result = 0;  // the client area is the whole window
        return true;
      }
      if (m != WM_NCHITTEST) return false;
      // The hit test carries screen coordinates, while the edges below are measured from the
      // window's own corner.
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ScreenToClient(h, &p);
      RECT c;
      GetClientRect(h, &c);
      // The order decides where zones overlap: the corner comes first, then the left strip, then
      // the caption, so (2, 2) is HTLEFT and not HTCAPTION. In a 300 by 200 window the corner
      // starts at (295, 195). The right and bottom edges away from that corner fall through to the
      // caption and client answers.
      if (p.x >= c.right - 5 && p.y >= c.bottom - 5)
        *result = HTBOTTOMRIGHT;
      else if (p.x < 5)
        *result = HTLEFT;
      else if (p.y < 30)
        *result = HTCAPTION;
      else
        *result = HTCLIENT;
      return true;
    });
    // The handler was set after creation, so the frame calculation made then did not go through
    // it. SWP_FRAMECHANGED asks for WM_NCCALCSIZE again, and the client area grows to the whole
    // window.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    return hwnd;
  }

  // Keeps the order of arrival, so an index into the result is a position in time.
  std::vector<LoggedMessage> Only(HWND hwnd, std::initializer_list<UINT> messages) {
    std::vector<LoggedMessage> out;
    for (const auto& m : log().For(hwnd))
      if (std::find(messages.begin(), messages.end(), m.message) != messages.end()) out.push_back(m);
    return out;
  }
};

TEST_F(Input, TheHitTestDecidesBetweenClientAndNonClientMessages) {
  HWND hwnd = CreateFramed({100, 100, 400, 300});
  // A non-client message carries the hit code and screen coordinates; a client one carries key
  // flags and client coordinates. Screen (200, 200) less the window's origin (100, 100) gives
  // (100, 100), while the caption and left-edge rows keep their screen position.
  struct Case {
    POINT screen;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {{200, 110}, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(200, 110)},
      {{200, 200}, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100)},
      {{102, 200}, WM_NCMOUSEMOVE, HTLEFT, MAKELPARAM(102, 200)},
  };
  for (const Case& c : cases) {
    // Without this the moves of earlier rows would add up and break the count of exactly one.
    log().Clear();
    screen().MoveMouse(c.screen);
    auto moves = Only(hwnd, {WM_MOUSEMOVE, WM_NCMOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u) << c.screen.x << "," << c.screen.y;
    EXPECT_EQ(moves[0].message, c.message);
    EXPECT_EQ(moves[0].wParam, c.wParam);
    EXPECT_EQ(moves[0].lParam, c.lParam);
  }
  screen().MoveMouse({50, 50});
  EXPECT_EQ(WindowFromPoint({50, 50}), nullptr);
  EXPECT_EQ(WindowFromPoint({200, 200}), hwnd);
}

TEST_F(Input, ClickingAnInactiveWindowActivatesItBeforeTheClick) {
  HWND back = Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
  HWND front = Create(WS_POPUP | WS_VISIBLE, {400, 0, 700, 300});
  // The window created last takes the activation, so `back` starts out inactive and a click on it
  // has something to change.
  ASSERT_EQ(GetActiveWindow(), front);
  // Messages left over from creating the two windows are delivered here, before the log is
  // cleared, or they would turn up in the sequence below.
  screen().ProcessPending();
  // These accompany the click but say nothing about the order of activation, focus and button
  // messages.
  log().Ignore({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                WM_GETTEXT});
  log().Clear();
  screen().Click({100, 100});
  const auto asW = [](HWND h) { return reinterpret_cast<WPARAM>(h); };
  const auto asL = [](HWND h) { return reinterpret_cast<LPARAM>(h); };
  const LPARAM at = MAKELPARAM(100, 100);
  // The question comes first, then the old window loses activation before the new one gains it,
  // then focus moves, and only then do the button messages arrive. The flags name what is compared
  // in an entry: WM_LBUTTONUP, for one, leaves its wParam unchecked. The lParam of
  // WM_MOUSEACTIVATE packs the hit code low and the mouse message high.
  EXPECT_TRUE(SequenceIs(
      log().Entries(),
      {
          {WM_MOUSEACTIVATE, kWParam | kLParam, asW(back), back, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
          {WM_NCACTIVATE, kWParam, FALSE, front},
          {WM_ACTIVATE, kWParam | kLParam, WA_INACTIVE, front, asL(back)},
          {WM_NCACTIVATE, kWParam, TRUE, back},
          {WM_ACTIVATE, kWParam | kLParam, WA_CLICKACTIVE, back, asL(front)},
          {WM_KILLFOCUS, kWParam, asW(back), front},
          {WM_SETFOCUS, kWParam, asW(front), back},
          {WM_LBUTTONDOWN, kPosted | kWParam | kLParam, MK_LBUTTON, back, at},
          {WM_LBUTTONUP, kPosted | kLParam, 0, back, at},
      }));
  // The click also raised the window: the front of the stacking list is the topmost one.
  EXPECT_EQ(screen().Stacking().front(), back);
  EXPECT_EQ(screen().ActiveNative(), back);
}

TEST_F(Input, MouseActivateAnswersDecideActivationAndTheClick) {
  // The four answers cover both choices independently: whether the window is activated, and
  // whether the click is still delivered or eaten.
  struct Case {
    LRESULT answer;
    bool activates;
    bool clickArrives;
  } cases[] = {{MA_ACTIVATE, true, true},
               {MA_ACTIVATEANDEAT, true, false},
               {MA_NOACTIVATE, false, true},
               {MA_NOACTIVATEANDEAT, false, false}};
  for (const Case& c : cases) {
    HWND back = Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
    HWND front = Create(WS_POPUP | WS_VISIBLE, {400, 0, 700, 300});
    // A static can be read by the handler without a capture. It is assigned on each pass, so the
    // handler returns the answer of the current row.
    static LRESULT answer;
    answer = c.answer;
    SetHandler(back, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_MOUSEACTIVATE) return false;
      *r = answer;
      return true;
    });
    log().Clear();
    screen().Click({100, 100});
    // The activation and the press are compared as booleans, so a row can expect either to be
    // absent.
    EXPECT_EQ(GetActiveWindow() == back, c.activates) << c.answer;
    EXPECT_EQ(log().Count(WM_LBUTTONDOWN, back) == 1, c.clickArrives) << c.answer;
    // Both windows go before the next pass, which puts a new pair at the same coordinates.
    DestroyWindow(back);
    DestroyWindow(front);
  }
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTheTimeAndThePlace) {
  // Both limits are inclusive: 500 ms and 2 pixels still make a double click, 501 ms or 3 pixels
  // do not. The last row meets both limits but uses a class that gets plain presses.
  struct Case {
    const char16_t* cls;
    DWORD gapMs;
    int dx;
    UINT second;
  } cases[] = {
      {kLogDblClass, 100, 0, WM_LBUTTONDBLCLK},
      {kLogDblClass, 500, 2, WM_LBUTTONDBLCLK},
      {kLogDblClass, 501, 0, WM_LBUTTONDOWN},
      {kLogDblClass, 100, 3, WM_LBUTTONDOWN},
      {kLogClass, 100, 0, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300}, nullptr, 0, c.cls);
    screen().Click({100, 100});
    screen().AdvanceClock(c.gapMs);
    // Cleared between the two clicks, so that `presses` holds the second press alone.
    log().Clear();
    screen().Click({100 + c.dx, 100});
    auto presses = Only(hwnd, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].message, c.second) << c.gapMs << " ms, " << c.dx << " px";
    // A full second is beyond the 500 ms limit, so the last click of this row cannot pair with the
    // first click of the next.
    screen().AdvanceClock(1000);
    DestroyWindow(hwnd);
  }
}

TEST_F(Input, AThirdQuickClickIsAPressAgain) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300}, nullptr, 0, kLogDblClass);
  log().Clear();
  // The clock is not advanced and the point stays the same, so time and place would allow a double
  // click on each press after the first. The third is plain because the second completed the pair
  // and the count starts over.
  for (int i = 0; i < 3; ++i) screen().Click({50, 50});
  std::vector<UINT> presses;
  for (const auto& m : Only(hwnd, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})) presses.push_back(m.message);
  EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(Input, CaptionDoubleClicksComeWithoutTheClassStyle) {
  HWND hwnd = CreateFramed({100, 100, 400, 300});
  // The whole window now answers as caption. CreateFramed defaults to kLogClass, whose second
  // client press stays a WM_LBUTTONDOWN in the test of double clicks above, so the double click
  // here cannot come from the class.
  SetHandler(hwnd, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_NCHITTEST) {
      *r = HTCAPTION;
      return true;
    }
    // Keep the move loop out of this test.
    if (m == WM_NCLBUTTONDOWN) return true;
    return false;
  });
  log().Clear();
  screen().Click({200, 110});
  screen().Click({200, 110});
  auto presses = Only(hwnd, {WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK});
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[1].message, WM_NCLBUTTONDBLCLK);
  EXPECT_EQ(presses[1].wParam, static_cast<WPARAM>(HTCAPTION));
}

TEST_F(Input, LeaveTrackingReportsOnceWhenThePointerGoes) {
  HWND hwnd = CreateFramed({100, 100, 400, 300});
  HWND other = Create(WS_POPUP | WS_VISIBLE, {500, 100, 600, 200});
  // Leaving means leaving the client area, so moving to the caption of the same window counts. In
  // the last row `to` is not used: the pointer goes off without a new position.
  struct Case {
    const char* name;
    POINT to;
    bool pointerLeaves;
  } cases[] = {
      {"to another window", {550, 150}, false},
      {"to the caption", {200, 110}, false},
      {"off the program", {0, 0}, true},
  };
  for (const Case& c : cases) {
    screen().MoveMouse({200, 200});
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hwnd;
    ASSERT_TRUE(TrackMouseEvent(&tme));
    // A move within the client area must not use up the request; the notice has to come from the
    // step that follows the clear.
    screen().MoveMouse({210, 210});
    log().Clear();
    if (c.pointerLeaves) {
      // No coordinate stands for a pointer that has left the program, so the backend's own event
      // is raised and then processed.
      BackendEvents::PointerLeft();
      screen().ProcessPending();
    } else {
      screen().MoveMouse(c.to);
    }
    EXPECT_EQ(log().Count(WM_MOUSELEAVE, hwnd), 1) << c.name;
    // Coming back must not bring a second notice. Tracking is one request for one WM_MOUSELEAVE,
    // which is why the loop asks again for each row.
    screen().MoveMouse({200, 200});
    EXPECT_EQ(log().Count(WM_MOUSELEAVE, hwnd), 1) << c.name << ": the request is used up";
  }
  (void)other;
}

TEST_F(Input, AskingForALeaveNoticeWhileElsewhereGetsItAtOnce) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  // The point (10, 10) is outside the window, so the condition already holds when the request is
  // made and no later move is needed.
  screen().MoveMouse({10, 10});
  log().Clear();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = hwnd;
  TrackMouseEvent(&tme);
  screen().ProcessPending();
  EXPECT_EQ(log().Count(WM_MOUSELEAVE, hwnd), 1);
}

TEST_F(Input, HoverComesAfterThePointerRests) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
  screen().MoveMouse({200, 200});
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_HOVER | TME_LEAVE;
  tme.hwndTrack = hwnd;
  tme.dwHoverTime = HOVER_DEFAULT;
  TrackMouseEvent(&tme);
  log().Clear();
  // The default wait is 400 ms here. 300 and 99 make 399, with no notice yet, and one more
  // millisecond completes it. Had the small move restarted the wait, the notice would not be due
  // by then.
  screen().AdvanceClock(300);
  screen().MoveMouse({201, 201});  // within the hover rectangle: no restart
  screen().AdvanceClock(99);
  EXPECT_EQ(log().Count(WM_MOUSEHOVER), 0);
  screen().AdvanceClock(1);
  ASSERT_EQ(log().Count(WM_MOUSEHOVER, hwnd), 1);
  auto hover = Only(hwnd, {WM_MOUSEHOVER});
  // The position is that of the last move in client coordinates: 201 less the origin 100 is 101.
  EXPECT_EQ(hover[0].lParam, MAKELPARAM(101, 101));
  screen().AdvanceClock(1000);
  EXPECT_EQ(log().Count(WM_MOUSEHOVER), 1) << "hover reports once";

  // The first report used up the hover request, so a new one is needed.
  tme.dwFlags = TME_HOVER;
  TrackMouseEvent(&tme);
  screen().AdvanceClock(300);
  screen().MoveMouse({250, 250});  // moved away: the wait starts again
  // 600 ms have passed since the request but only 300 since the pointer moved away, so the count
  // is still 1. The next 100 ms complete the 400.
  screen().AdvanceClock(300);
  EXPECT_EQ(log().Count(WM_MOUSEHOVER), 1);
  screen().AdvanceClock(100);
  EXPECT_EQ(log().Count(WM_MOUSEHOVER), 2);
}

TEST_F(Input, KeysGoToTheFocusWithTheirVirtualKeysAndLParamBits) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  ASSERT_EQ(GetFocus(), hwnd);
  screen().ProcessPending();
  log().Clear();
  screen().TypeKey('A', u'a');
  EXPECT_TRUE(SequenceIs(log().For(hwnd), {{WM_KEYDOWN, kPosted | kWParam, 'A'},
                                           {WM_CHAR, kPosted | kWParam, u'a'},
                                           {WM_KEYUP, kPosted | kWParam, 'A'}}));
  auto keys = log().For(hwnd);
  // A release has both the up bit and the previously-down bit set, while a first press has the up
  // bit clear.
  EXPECT_EQ(keys[0].lParam & KF_UP_BIT, 0);
  EXPECT_NE(keys[2].lParam & KF_UP_BIT, 0);
  EXPECT_NE(keys[2].lParam & KF_REPEAT_BIT, 0);

  log().Clear();
  screen().Key(VK_MENU, true);
  // The high bit of the returned state means the key is down, which makes the signed value
  // negative.
  EXPECT_LT(GetKeyState(VK_MENU), 0);
  EXPECT_LT(GetAsyncKeyState(VK_MENU), 0);
  screen().Key('X', true);
  screen().Key('X', false);
  screen().Key(VK_MENU, false);
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  // The list is Alt down, X down, X up, Alt up, so index 1 is the press of X and index 3 the
  // release of Alt. By then Alt is no longer held and its bit is clear.
  auto sys = Only(hwnd, {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_KEYDOWN, WM_KEYUP});
  ASSERT_EQ(sys.size(), 4u);
  EXPECT_EQ(sys[1].message, WM_SYSKEYDOWN);
  EXPECT_EQ(sys[1].wParam, static_cast<WPARAM>('X'));
  EXPECT_NE(sys[1].lParam & KF_ALTDOWN_BIT, 0) << "Alt is bit 29";
  EXPECT_EQ(sys[3].lParam & KF_ALTDOWN_BIT, 0);
}

TEST_F(Input, ShiftAndControlShowInTheKeyStateAndMouseFlags) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  screen().Key(VK_SHIFT, true);
  screen().Key(VK_LCONTROL, true);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0) << "a side key sets the plain key too";
  log().Clear();
  screen().Click({50, 50});
  auto down = Only(hwnd, {WM_LBUTTONDOWN});
  ASSERT_EQ(down.size(), 1u);
  // The modifiers held during the click are added to the button's own flag, including the Control
  // pressed through its left-hand key.
  EXPECT_EQ(down[0].wParam, MK_LBUTTON | MK_SHIFT | MK_CONTROL);
  screen().Key(VK_SHIFT, false);
  screen().Key(VK_LCONTROL, false);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, AltF4ClosesTheWindow) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // No handler is set, so default handling does the work: Alt with F4 becomes a close command, and
  // an unanswered close destroys the window. The key releases that follow must cope with that.
  screen().Key(VK_MENU, true);
  screen().Key(VK_F4, true);
  screen().Key(VK_F4, false);
  screen().Key(VK_MENU, false);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Input, WithoutAFocusTheActiveWindowGetsSystemKeys) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // Clearing the focus leaves the window active. Keys then go to the active window as system keys,
  // although Alt is not held.
  SetFocus(nullptr);
  log().Clear();
  screen().TypeKey('Q');
  auto keys = Only(hwnd, {WM_KEYDOWN, WM_SYSKEYDOWN});
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].message, WM_SYSKEYDOWN);
}

TEST_F(Input, FocusInAnotherTopLevelActivatesIt) {
  HWND first = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = Create(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, first);
  HWND second = Create(WS_POPUP | WS_VISIBLE, {200, 0, 300, 100});
  ASSERT_EQ(GetFocus(), second);
  log().Ignore({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED});
  log().Clear();
  // The activation's default handling focuses `first` on the way.
  EXPECT_EQ(SetFocus(child), first);
  // Focus moves twice. Activation first gives it to `first`, and the call then passes it to
  // `child`, which is why SetFocus reports `first` and not `second` as the previous focus.
  EXPECT_TRUE(SequenceIs(log().Entries(), {
                                              {WM_NCACTIVATE, kWParam, FALSE, second},
                                              {WM_ACTIVATE, kWParam, WA_INACTIVE, second},
                                              {WM_NCACTIVATE, kWParam, TRUE, first},
                                              {WM_ACTIVATE, kWParam, WA_ACTIVE, first},
                                              {WM_KILLFOCUS, 0, 0, second},
                                              {WM_SETFOCUS, 0, 0, first},
                                              {WM_KILLFOCUS, 0, 0, first},
                                              {WM_SETFOCUS, 0, 0, child},
                                          }));
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), child);

  // Hiding the active window passes activation on.
  ShowWindow(first, SW_HIDE);
  // `second` is the only other top-level window the test created; focus must not remain in a child
  // of the hidden one.
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_NE(GetFocus(), child);
}

TEST_F(Input, DisabledWindowsGetNoClicks) {
  HWND owner = Create(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
  HWND dialog = Create(WS_POPUP | WS_VISIBLE, {400, 0, 500, 100}, owner);
  EnableWindow(owner, FALSE);
  log().Clear();
  // The point lies in the disabled owner. It gets no press and is not even asked about activation,
  // so the dialog stays active.
  screen().Click({100, 100});
  EXPECT_EQ(log().Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(log().Count(WM_MOUSEACTIVATE), 0);
  EXPECT_EQ(GetActiveWindow(), dialog);
}

TEST_F(Input, TheCursorFollowsTheHitCode) {
  HWND hwnd = CreateFramed({100, 100, 400, 300});
  // The numbers are the identifiers of the system cursors. (398, 298) is (298, 198) inside the
  // window, past the corner's start at (295, 195), and (101, 200) is one pixel from the left edge.
  struct Case {
    POINT at;
    int cursor;
  } cases[] = {
      {{250, 200}, 32512},  // the class cursor, an arrow
      {{101, 200}, 32644},  // left edge: west-east
      {{398, 298}, 32642},  // bottom-right corner: north-west / south-east
      {{200, 110}, 32512},  // caption
  };
  for (const Case& c : cases) {
    screen().MoveMouse(c.at);
    EXPECT_EQ(screen().Cursor(), c.cursor) << c.at.x << "," << c.at.y;
  }
  // A window that answers WM_SETCURSOR keeps the cursor it set.
  SetHandler(hwnd, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_SETCURSOR) return false;
    // Answering TRUE stops further handling, which would otherwise put the class arrow back over
    // the client area.
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    *r = TRUE;
    return true;
  });
  screen().MoveMouse({250, 200});
  EXPECT_EQ(screen().Cursor(), 32649);
}

}  // namespace
