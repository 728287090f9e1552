// The client installed with `cmake --install` into a prefix of its own and
// started from there: its run-time files come from share/ beside bin/, and
// the error page it shows there must still reach the program when the
// platform comes back.
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/client_layout.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr POINT kAccountField{206, 91};
constexpr POINT kPasswordField{206, 153};
constexpr char kGameTitle[] = "星海远征 - tester";

std::string Num(long v) { return std::to_string(v); }

bool Click(const RECT& window, POINT at) {
  return RunXdotool({"mousemove", Num(window.left + at.x), Num(window.top + at.y), "click", "1"});
}

// The error page's blue retry button: the first pixel down the middle of
// `window` that is strongly blue (the page's background and card are dark).
std::optional<POINT> FindRetryButton(XSession& x, const RECT& window) {
  const LONG middle = (window.left + window.right) / 2;
  PixelImage column = x.CaptureScreen(RECT{middle, window.top, middle + 1, window.bottom});
  for (int y = 0; y < column.height; ++y) {
    const std::uint32_t p = column.At(0, y);
    const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
    if (blue > 200 && red < 90 && green > 90 && green < 170) {
      // A few pixels further down: inside the button, clear of its border.
      return POINT{middle - window.left, y + 8};
    }
  }
  return std::nullopt;
}

class InstalledClientE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    m_x = XSession::Open();
    ASSERT_TRUE(m_x);
    ASSERT_FALSE(m_temp.path().empty());
    m_dir = m_temp.path();
    m_prefix = m_dir + "/prefix";
    auto install = ChildProcess::Start(QVE_CMAKE, {"--install", QVE_BINARY_DIR, "--prefix", m_prefix});
    ASSERT_TRUE(install);
    std::optional<int> installed = install->WaitForExit(120s);
    ASSERT_EQ(installed, std::optional<int>(0)) << "cmake --install failed";
  }

  void TearDown() override {
    m_client.reset();
    m_demo.reset();
  }

  // The demo platform, on `port` or (empty) one the system picks.
  bool StartPlatform(const std::string& port) {
    DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM, port.empty() ? std::vector<std::string>{}
                                                                          : std::vector<std::string>{"--port", port});
    m_demo = std::move(demo.process);
    if (demo.port.empty()) return false;
    m_port = demo.port;
    return true;
  }

  RECT Geometry(XWindowId window) { return m_x->Geometry(window).value_or(RECT{}); }

  std::unique_ptr<XSession> m_x;
  TempDir m_temp;
  std::string m_dir;
  std::string m_prefix;
  std::string m_port;
  std::unique_ptr<ChildProcess> m_demo;
  std::unique_ptr<ChildProcess> m_client;
};

TEST_F(InstalledClientE2ETest, TheErrorPageReconnectsOnceThePlatformIsBack) {
  ASSERT_TRUE(StartPlatform(""));
  m_client = ChildProcess::Start(m_prefix + "/bin/" + QVE_PROGRAM, {},
                                 {"QVE_PLATFORM_PORT=" + m_port, "QVE_LOG=" + m_dir + "/client.log",
                                  "XDG_DATA_HOME=" + m_dir + "/data", "XDG_CACHE_HOME=" + m_dir + "/cache",
                                  "XDG_CONFIG_HOME=" + m_dir + "/config"});
  ASSERT_TRUE(m_client);

  std::optional<XWindowId> launcher = m_x->WaitForTitle(kTitle, 20s);
  ASSERT_TRUE(launcher) << "no launcher";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/social", 20s)) << "the login page did not run";
  std::this_thread::sleep_for(500ms);
  const RECT launcherRect = Geometry(*launcher);
  const RECT view{launcherRect.left + kLoginViewOffset.x, launcherRect.top + kLoginViewOffset.y, launcherRect.right,
                  launcherRect.bottom};
  ASSERT_TRUE(Click(view, kAccountField));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "tester"}));
  ASSERT_TRUE(Click(view, kPasswordField));
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "123456"}));
  ASSERT_TRUE(RunXdotool({"key", "Return"}));
  std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, 20s);
  ASSERT_TRUE(game) << "no game window";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s)) << "the game page did not load";
  // The page's script has run once it reports its size (demo/www/report.js).
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/report/size.", 20s)) << "the game page's script did not run";
  const RECT gameRect = Geometry(*game);

  // The platform goes away; the assist menu's reload then fails and the
  // window shows the error page.
  m_demo.reset();
  ASSERT_TRUE(Click(gameRect, POINT{gameRect.right - gameRect.left - kAssistFromRight, 18}));
  const POINT reload{gameRect.right - kAssistFromRight, gameRect.top + kAssistBottom + kMenuFrame + kMenuItemHeight / 2};
  ASSERT_TRUE(m_x->WaitFor(
      [&] {
        for (XWindowId w : m_x->MappedTopLevels()) {
          const RECT r = Geometry(w);
          if (w != *game && reload.x >= r.left && reload.x < r.right && reload.y >= r.top && reload.y < r.bottom) {
            return true;
          }
        }
        return false;
      },
      10s))
      << "no assist menu";
  ASSERT_TRUE(Click(gameRect, POINT{reload.x - gameRect.left, reload.y - gameRect.top}));
  std::optional<POINT> retry;
  EXPECT_TRUE(m_x->WaitFor([&] { return (retry = FindRetryButton(*m_x, gameRect)).has_value(); }, 20s));
  SavePng(m_x->CaptureWindow(*game), ScreenshotPath("installed_error_page"));
  ASSERT_TRUE(retry) << "no error page";

  // Back on the same port, the retry button loads the game page again.
  ASSERT_TRUE(StartPlatform(m_port)) << "the platform cannot listen on port " << m_port << " again";
  ASSERT_TRUE(Click(gameRect, *retry));
  EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s)) << "the retry button sent no request";
  std::this_thread::sleep_for(500ms);
  SavePng(m_x->CaptureWindow(*game), ScreenshotPath("installed_reconnected"));
}

}  // namespace
