// The sanitizer build of the client through 120 game windows opened and
// closed by its pages, one after another: whatever a window leaves behind
// adds up to a leak report at the end, so the program must end with exit
// status 0 and no report of the sanitizers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/client_layout.h"
#include "tests/e2e/harness/cycle_pages.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/sanitizer_reports.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Follows the client from outside, through the requests its pages make to the demo platform. The
// pages are written for exactly this many windows, and the loop then waits for the same number of
// game page requests, so both sides must use this constant. Only after the last game window has
// gone is the launcher closed, which lets the client exit by itself and the sanitizers write what
// they found.
constexpr int kWindows = 120;
// Sanitized, everything is slower.
constexpr auto kWait = 40s;

TEST(SanitizedGameWindowsTest, OneHundredTwentyOpenedAndClosedByPagesLeaveNoReport) {
  QVE_REQUIRE_TEST_DISPLAY();
  std::unique_ptr<XSession> x = XSession::Open();
  ASSERT_TRUE(x);
  const TempDir www;
  WriteCyclePages(www, kWindows);
  const TempDir home;
  DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM, {"--www", www.path()});
  ASSERT_FALSE(demo.port.empty()) << "the demo platform did not start";
  // The caller's leak options are handed on. getenv returns null when the variable is unset, and a
  // std::string must not be built from null, so an empty value stands in.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  auto client = ChildProcess::Start(
      QVE_CLIENT, {},
      {demo.ClientEnvironment(), "XDG_DATA_HOME=" + home.File("data"), "XDG_CACHE_HOME=" + home.File("cache"),
       "ASAN_OPTIONS=fast_unwind_on_malloc=0:log_path=" + home.File("report"),
       "UBSAN_OPTIONS=print_stacktrace=1:log_path=" + home.File("report"),
       std::string("LSAN_OPTIONS=") + (lsan ? lsan : "")});
  ASSERT_TRUE(client);

  for (int round = 1; round <= kWindows; ++round) {
    std::optional<std::string> line = demo.process->WaitForLine("GET 127.0.0.1/", kWait);
    // rfind with position 0 is a prefix test. Requests for other paths are read and skipped; a
    // timeout leaves the line empty and ends the loop, to be caught by the assertion below.
    while (line && line->rfind("GET 127.0.0.1/xhyz/game/", 0) != 0) {
      // A refusal fails at once instead of using up the whole wait.
      ASSERT_EQ(line->find("/api/refused"), std::string::npos) << "window " << round << " was refused";
      line = demo.process->WaitForLine("GET 127.0.0.1/", kWait);
    }
    ASSERT_TRUE(line) << "window " << round << " never opened; the client is "
                      << (client->Running() ? "running" : "gone") << "\n"
                      << SanitizerReports(home.path());
  }
  std::optional<XWindowId> launcher = x->WaitForTitle(kTitle, kWait);
  ASSERT_TRUE(launcher) << "no launcher after the last window";
  // The last page request only shows that the window opened, so its closing is awaited separately.
  ASSERT_TRUE(x->WaitFor([&] { return x->FindByTitle(kCycleGameTitle).empty(); }, kWait));
  const RECT r = x->Geometry(*launcher).value_or(RECT{});
  ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(r.left + kLauncherClose.x),
                          std::to_string(r.top + kLauncherClose.y), "click", "1"}));
  std::optional<int> exitCode = client->WaitForExit(kWait);
  ASSERT_TRUE(exitCode) << "the client is still running";
  // Both checks are kept: the status tells how the process ended, the report text what was written
  // on the way.
  EXPECT_EQ(*exitCode, 0) << SanitizerReports(home.path());
  EXPECT_EQ(SanitizerReports(home.path()), "");
}

}  // namespace
