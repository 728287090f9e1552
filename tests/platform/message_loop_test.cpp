// Message order in the loop and timers on the virtual clock; timers and
// posts from other threads waking a waiting loop are in the backend suite
// (tests/backend/backend_suite.h).
#include "tests/platform/window_test_support.h"

namespace {

// Checks the order in which a thread's queue hands out messages, and how timers, quitting and idle
// steps behave on a clock that moves only in steps. The timer cases mostly move time with
// AdvanceClock, which also delivers what has come due, then read the message log or statics filled
// by a timer procedure. The remaining cases pump GetMessageW or PeekMessageW themselves. Log
// counts add up through a test unless it clears the log.
class MessageLoop : public WindowTest {};

TEST_F(MessageLoop, PostedMessagesComeBeforePaintsAndPaintsBeforeTimers) {
  HWND hwnd = Create(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  screen().ProcessPending();
  SetTimer(hwnd, 5, 10, nullptr);
  // Half of the 10 ms period passes here and half after the posts, so the timer falls due while
  // the paint and both posts are still waiting.
  screen().AdvanceClock(5);
  log().Ignore({WM_NCPAINT, WM_ERASEBKGND});
  log().Clear();
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessageW(hwnd, WM_USER, 1, 0);
  PostMessageW(hwnd, WM_USER, 2, 0);
  screen().AdvanceClock(5);
  EXPECT_TRUE(SequenceIs(log().For(hwnd), {{WM_USER, kPosted | kWParam, 1},
                                           {WM_USER, kPosted | kWParam, 2},
                                           {WM_PAINT, kPosted},
                                           {WM_TIMER, kPosted | kWParam, 5}}));
}

TEST_F(MessageLoop, TimersFireOnTheVirtualClockUntilKilled) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 100, 100});
  EXPECT_EQ(SetTimer(hwnd, 10, 750, nullptr), 10u);
  screen().AdvanceClock(749);
  EXPECT_EQ(log().Count(WM_TIMER), 0);
  screen().AdvanceClock(1);
  EXPECT_EQ(log().Count(WM_TIMER), 1);
  // From 750 the clock goes to 2250, passing the ends of the second and third periods at 1500 and
  // 2250.
  screen().AdvanceClock(1500);
  EXPECT_EQ(log().Count(WM_TIMER), 3) << "every period on a clock that moves in steps";
  // Setting it again restarts the period.
  SetTimer(hwnd, 10, 100, nullptr);
  // The old period would next end at 3000, so a tick at 2350 can come only from the new one.
  screen().AdvanceClock(99);
  EXPECT_EQ(log().Count(WM_TIMER), 3);
  screen().AdvanceClock(1);
  EXPECT_EQ(log().Count(WM_TIMER), 4);
  EXPECT_TRUE(KillTimer(hwnd, 10));
  EXPECT_FALSE(KillTimer(hwnd, 10));
  screen().AdvanceClock(1000);
  EXPECT_EQ(log().Count(WM_TIMER), 4);
}

TEST_F(MessageLoop, TimerProceduresGetTheTickInsteadOfTheWindow) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 100, 100});
  // A TIMERPROC is a plain function pointer and its lambda cannot capture, so the ticks go to a
  // static, emptied first in case the test runs again in this process.
  static std::vector<std::pair<UINT_PTR, DWORD>> ticks;
  ticks.clear();
  TIMERPROC proc = [](HWND, UINT message, UINT_PTR id, DWORD time) {
    EXPECT_EQ(message, WM_TIMER);
    ticks.emplace_back(id, time);
  };
  int component = 0;
  auto id = reinterpret_cast<UINT_PTR>(&component);
  DWORD start = GetTickCount();
  SetTimer(hwnd, id, 100, proc);
  // Passes the due times 100 and 200 but not 300; each call gets its own due time, not the 250
  // where the clock stops.
  screen().AdvanceClock(250);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0].first, id) << "an address is a good timer id";
  EXPECT_EQ(ticks[0].second, start + 100);
  EXPECT_EQ(ticks[1].second, start + 200);
  EXPECT_EQ(log().Count(WM_TIMER), 0);
  DestroyWindow(hwnd);
  screen().AdvanceClock(500);
  EXPECT_EQ(ticks.size(), 2u) << "a window's timers die with it";
}

TEST_F(MessageLoop, ThreadTimersGetTheirOwnIds) {
  static int fired;
  fired = 0;
  // Without a window the id passed in is ignored, so the returned one is needed to kill the timer.
  UINT_PTR a = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
  UINT_PTR b = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  screen().AdvanceClock(50);
  EXPECT_EQ(fired, 2);
  KillTimer(nullptr, a);
  KillTimer(nullptr, b);
}

TEST_F(MessageLoop, QuitEndsGetMessageWithTheExitCode) {
  PostQuitMessage(3);
  MSG msg;
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageLoop, MessagesForDestroyedWindowsAreDropped) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 100, 100});
  PostMessageW(hwnd, WM_USER, 0, 0);
  DestroyWindow(hwnd);
  MSG msg;
  // Peeking returns at once on an empty queue, where GetMessageW would wait.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
}

TEST_F(MessageLoop, IdleStepsRunWhenALoopWaits) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 100, 100});
  std::vector<int> order;
  // Idle steps run one at a time: the message posted here is taken before the second step runs,
  // hence 1, 10, 2.
  screen().RunWhenIdle([&] {
    order.push_back(1);
    PostMessageW(hwnd, WM_USER, 0, 0);
  });
  screen().RunWhenIdle([&] {
    order.push_back(2);
    PostQuitMessage(0);
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_USER) order.push_back(10);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 10, 2}));
}

TEST_F(MessageLoop, GetMessageWithNothingButATimerMovesTheClockToIt) {
  HWND hwnd = Create(WS_POPUP, {0, 0, 100, 100});
  DWORD start = GetTickCount();
  SetTimer(hwnd, 1, 300, nullptr);
  MSG msg;
  // Nothing advances the clock here; the wait itself moves it the 300 ms.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(GetTickCount() - start, 300u);
}

}  // namespace
