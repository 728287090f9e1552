// The sanitizer build of the client through a session of a minute or more,
// driven as a person would: log in, play (close the assist menu with
// Escape, reload the page from it, answer a question), switch the account, again
// until the minute is up, then close the launcher. The program must end
// with exit status 0 and its finish line, and the sanitizers must have
// written no report (they write them to files of their own here).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/client_layout.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/sanitizer_reports.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/recording_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr char kGameTitle[] = "星海远征 - tester";
// Places inside the windows (window coordinates), as the frames and the
// demo platform's pages lay them out.
constexpr POINT kLoginHeading{300, 30};
// Sanitized, everything is slower: generous waits, which only a failing
// run waits out.
constexpr auto kWait = 40s;

std::string Num(long v) { return std::to_string(v); }

class SanitizedSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    m_x = XSession::Open();
    ASSERT_TRUE(m_x);
    ASSERT_FALSE(m_temp.path().empty());
    m_dir = m_temp.path();
    m_browser = std::make_unique<RecordingProgram>("x-www-browser");
    DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM);
    m_demo = std::move(demo.process);
    ASSERT_FALSE(demo.port.empty()) << "the demo platform did not start";
    m_log = m_dir + "/client.log";
    const char* lsan = std::getenv("LSAN_OPTIONS");
    m_client = ChildProcess::Start(
        QVE_CLIENT, {},
        {"QVE_LOG=" + m_log, demo.ClientEnvironment(), "XDG_DATA_HOME=" + m_dir + "/data",
         "XDG_CACHE_HOME=" + m_dir + "/cache", "ASAN_OPTIONS=fast_unwind_on_malloc=0:log_path=" + m_dir + "/report",
         "UBSAN_OPTIONS=print_stacktrace=1:log_path=" + m_dir + "/report",
         std::string("LSAN_OPTIONS=") + (lsan ? lsan : "")});
    ASSERT_TRUE(m_client);
  }

  void TearDown() override {
    m_client.reset();
    m_demo.reset();
    m_browser.reset();
  }

  RECT Geometry(XWindowId window) { return m_x->Geometry(window).value_or(RECT{}); }

  void ClickAt(const RECT& window, POINT at) {
    ASSERT_TRUE(RunXdotool({"mousemove", Num(window.left + at.x), Num(window.top + at.y), "click", "1"}));
  }

  bool Gone(const std::string& title) {
    return m_x->WaitFor([&] { return m_x->FindByTitle(title).empty(); }, kWait);
  }

  // The assist menu's window, opened under its button: the mapped window
  // of its size there (a closed menu is unmapped first).
  std::optional<XWindowId> OpenAssistMenu(const RECT& game) {
    // The pointer comes to the button from the page, as a hand does.
    EXPECT_TRUE(RunXdotool({"mousemove", Num(game.left + (game.right - game.left) / 2), Num(game.top + 300)}));
    std::this_thread::sleep_for(200ms);
    ClickAt(game, POINT{game.right - game.left - kAssistFromRight, 18});
    std::optional<XWindowId> menu;
    m_x->WaitFor(
        [&] {
          for (XWindowId w : m_x->StackingOrder()) {
            const RECT r = Geometry(w);
            if (m_x->IsMapped(w) && r.top == game.top + kAssistBottom &&
                r.bottom - r.top == 2 * kMenuFrame + 3 * kMenuItemHeight) {
              menu = w;
              return true;
            }
          }
          return false;
        },
        kWait);
    return menu;
  }

  void ChooseMenuItem(XWindowId menu, int item) {
    const RECT r = Geometry(menu);
    ClickAt(r, POINT{(r.right - r.left) / 2, kMenuFrame + item * kMenuItemHeight + kMenuItemHeight / 2});
    EXPECT_TRUE(m_x->WaitFor([&] { return !m_x->IsMapped(menu); }, kWait));
  }

  // One round from the login page back to it.
  void PlayOneRound(const RECT& launcher) {
    ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/social", kWait)) << "no login page";
    std::this_thread::sleep_for(1s);
    const RECT view{launcher.left + kLoginViewOffset.x, launcher.top + kLoginViewOffset.y, launcher.right,
                    launcher.bottom};
    // After a switch of account a notice moves the form down: the fields
    // are reached with the keyboard from the page's heading.
    ClickAt(view, kLoginHeading);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(RunXdotool({"key", "Tab"}));
    ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "tester"}));
    ASSERT_TRUE(RunXdotool({"key", "Tab"}));
    ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "123456"}));
    ASSERT_TRUE(RunXdotool({"key", "Return"}));
    std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, kWait);
    ASSERT_TRUE(game) << "no game window";
    ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", kWait)) << "no game page";
    std::this_thread::sleep_for(1s);
    const RECT gameRect = Geometry(*game);

    // Escape closes the assist menu, and its button opens it again at once.
    std::optional<XWindowId> menu = OpenAssistMenu(gameRect);
    ASSERT_TRUE(menu) << "no assist menu";
    m_x->PressKey("Escape");
    m_x->ReleaseKey("Escape");
    ASSERT_TRUE(m_x->WaitFor([&] { return !m_x->IsMapped(*menu); }, kWait)) << "Escape leaves the menu open";

    // "刷新" in the assist menu reloads the page.
    menu = OpenAssistMenu(gameRect);
    ASSERT_TRUE(menu) << "no assist menu after Escape";
    ChooseMenuItem(*menu, 0);
    ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", kWait)) << "the page did not reload";
    std::this_thread::sleep_for(1s);

    // The page asks a question through the bridge; the first answer.
    ClickAt(gameRect, POINT{gameRect.right - gameRect.left - kNewRoundFromRight, kNewRoundY});
    std::optional<XWindowId> box = m_x->WaitForTitle(kTitle, kWait);
    ASSERT_TRUE(box) << "no message box";
    std::this_thread::sleep_for(500ms);
    const RECT boxRect = Geometry(*box);
    ClickAt(boxRect, POINT{(boxRect.right - boxRect.left) / 2 - kBoxButtonOffset, kBoxButtonY});
    ASSERT_TRUE(Gone(kTitle)) << "the box stays";

    // "切换账号" goes back to the login page.
    menu = OpenAssistMenu(gameRect);
    ASSERT_TRUE(menu);
    ChooseMenuItem(*menu, 2);
    ASSERT_TRUE(Gone(kGameTitle)) << "the game window stays";
  }

  std::string Reports() const { return SanitizerReports(m_dir); }

  TempDir m_temp;
  std::unique_ptr<XSession> m_x;
  std::unique_ptr<RecordingProgram> m_browser;
  std::string m_dir;
  std::string m_log;
  std::unique_ptr<ChildProcess> m_demo;
  std::unique_ptr<ChildProcess> m_client;
};

TEST_F(SanitizedSessionTest, AMinuteOfPlayEndsCleanly) {
  const auto start = std::chrono::steady_clock::now();
  std::optional<XWindowId> launcher = m_x->WaitForTitle(kTitle, kWait);
  ASSERT_TRUE(launcher) << "no launcher";
  const RECT launcherRect = Geometry(*launcher);
  int rounds = 0;
  while (rounds < 2 || std::chrono::steady_clock::now() - start < 60s) {
    PlayOneRound(launcherRect);
    if (HasFatalFailure()) break;
    ++rounds;
    ASSERT_TRUE(m_x->WaitFor([&] { return m_x->IsMapped(*launcher); }, kWait)) << "no launcher again";
  }
  ASSERT_FALSE(HasFatalFailure()) << "after " << rounds << " rounds\n" << Reports();
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/social", kWait));
  std::this_thread::sleep_for(1s);

  ClickAt(launcherRect, kLauncherClose);
  std::optional<int> exitCode = m_client->WaitForExit(kWait);
  ASSERT_TRUE(exitCode) << "the client is still running";
  EXPECT_EQ(*exitCode, 0) << Reports();
  EXPECT_EQ(Reports(), "");
  std::ifstream log(m_log);
  std::string line, last;
  while (std::getline(log, line)) {
    if (line.find_first_not_of("\r") != std::string::npos) last = line;
  }
  EXPECT_NE(last.find("SESSION FINISH"), std::string::npos) << last;
  std::cout << rounds << " rounds in "
            << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
            << " s\n";
}

}  // namespace
