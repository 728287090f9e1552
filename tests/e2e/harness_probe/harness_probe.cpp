// Tests that each do one thing the display harness has to catch.
// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/x_session.h"

namespace {

using namespace std::chrono_literals;

TEST(HarnessProbe, NeedsTheDisplay) {
  QVE_REQUIRE_TEST_DISPLAY();
  EXPECT_TRUE(XSession::Open());
}

TEST(HarnessProbe, WaitsForALineThatNeverComes) {
  auto silent = ChildProcess::Start("sleep", {"600"});
  ASSERT_TRUE(silent);
  silent->WaitForLine("never said", 24h);
}

TEST(HarnessProbe, LeavesAProgramRunning) {
  ASSERT_TRUE(ChildProcess::Start("sleep", {"601"}).release());
}

TEST(HarnessProbe, LeavesAWindowOnTheDisplay) {
  std::unique_ptr<XSession> x = XSession::Open();
  ASSERT_TRUE(x);
  x->CreateBackdrop(RECT{10, 10, 60, 60}, 0x00FF00);
  // The session, and with it the connection that owns the window, stays.
  x.release();
}

TEST(HarnessProbe, LeavesThePointerGrabbed) {
  Display* display = XOpenDisplay(TestDisplayName()->c_str());
  ASSERT_TRUE(display);
  ASSERT_EQ(XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime),
            GrabSuccess);
  XSync(display, False);
}

}  // namespace
