// The client against a platform that answers badly: a server on 127.0.0.1
// stands in for the platform and answers the login page, the game page and
// the social-login page with a server error, bytes that are no HTTP, a
// connection closed or reset before a reply, and no answer at all. Each
// time the window shows the error page, whose reconnect button tries again;
// once the server is healthy the button brings the real page.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/client_layout.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/faulty_server.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Answer = FaultyServer::Answer;

constexpr char kLoginPath[] = "/xhyz/commonlogin/";
constexpr char kGameTitle[] = "faulty game";
constexpr char kPopupTitle[] = "faulty popup";
constexpr int kCloseFromRight = 16;
constexpr int kCaptionButtonY = 16;
constexpr int kCaptionHeight = 35;
// The deadline the test's settings give a page with no answer, in seconds.
constexpr int kDeadlineSeconds = 2;

// The real pages, each of one colour. The login page opens the game
// window once it has loaded and the popup on a click.
std::string Page(const char* colour, const std::string& script = "") {
  return "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body style='margin:0;background:" +
         std::string(colour) + "'><script>" + script + "</script></body></html>";
}

bool IsButtonBlue(std::uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return b > 200 && r < 80 && g > 95 && g < 155;
}

class FailedLoadsE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    m_x = XSession::Open();
    ASSERT_TRUE(m_x);
    ASSERT_TRUE(m_x->WaitFor([&] { return m_x->FindByTitle(kTitle).empty(); }, 20s))
        << "windows of an earlier client are still on the display";
    ASSERT_TRUE(m_server.ListenAnywhere());
    std::filesystem::create_directories(m_dir.File("config/qveclient"));
    std::ofstream(m_dir.File("config/qveclient/config.ini")) << "[Network]\nloadtimeout=" << kDeadlineSeconds
                                                              << "\n";
    m_log = m_dir.File("client.log");
  }

  // A failed test shows the screen as it was, and whether the client still
  // runs.
  void TearDown() override {
    if (!HasFailure() || !m_x) return;
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    SavePng(m_x->CaptureScreen(m_x->ScreenArea()), ScreenshotPath("failed_" + name));
    std::fprintf(stderr, "screenshot %s\n", ScreenshotPath("failed_" + name).c_str());
    if (m_client && !m_client->Running()) {
      const std::optional<int> status = m_client->WaitForExit(std::chrono::milliseconds(0));
      std::fprintf(stderr, "the client had ended, status %d\n", status.value_or(-1));
    }
  }

  void StartClient() {
    m_client = ChildProcess::Start(QVE_CLIENT, {},
                                   {"QVE_LOG=" + m_log, "QVE_PLATFORM_PORT=" + std::to_string(m_server.Port()),
                                    "XDG_DATA_HOME=" + m_dir.File("data"), "XDG_CACHE_HOME=" + m_dir.File("cache"),
                                    "XDG_CONFIG_HOME=" + m_dir.File("config")});
    ASSERT_TRUE(m_client);
  }

  // The lines of the session log that say the error page showed for a URL
  // of `path`.
  int ErrorPagesLogged(const std::string& path) {
    std::ifstream in(m_log);
    const std::string needle = "the error page shows: " + m_server.Url(path);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(needle) != std::string::npos ? 1 : 0;
    return count;
  }

  std::string Log() {
    std::ifstream in(m_log);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The middle of the error page's reconnect button inside `area` (screen
  // coordinates), once the page shows it.
  std::optional<POINT> ReconnectButton(const RECT& area) {
    std::optional<POINT> found;
    m_x->WaitFor(
        [&] {
          const PixelImage image = m_x->CaptureScreen(area);
          long sumX = 0, sumY = 0, count = 0;
          for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
              if (!IsButtonBlue(image.At(x, y))) continue;
              sumX += x;
              sumY += y;
              ++count;
            }
          }
          // The button is 120 x 32 pixels at least.
          if (count < 2000) return false;
          found = POINT{area.left + static_cast<LONG>(sumX / count), area.top + static_cast<LONG>(sumY / count)};
          return true;
        },
        10s);
    return found;
  }

  // A game window's or popup's page: the window without its caption bar,
  // whose buttons are no part of the page.
  RECT BelowCaption(XWindowId window) {
    const RECT r = m_x->Geometry(window).value_or(RECT{});
    return RECT{r.left, r.top + kCaptionHeight, r.right, r.bottom};
  }

  bool Shows(const RECT& area, std::uint32_t rgb) {
    return m_x->WaitFor(
        [&] {
          const POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
          const PixelImage image = m_x->CaptureScreen(RECT{middle.x, middle.y, middle.x + 1, middle.y + 1});
          return !image.Empty() && (image.At(0, 0) & 0xFFFFFF) == rgb;
        },
        10s);
  }

  // The pointer leaves the place it clicked, so that it hides nothing a
  // later look at the screen wants to see.
  static bool Click(POINT at) {
    return RunXdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1", "mousemove", "0", "0"});
  }

  // The window in `area` has asked for `path`, answered with the first of
  // the bad answers: each answer in turn shows the error page, whose button
  // then asks again with the next; the last click, with `path` healthy,
  // brings its page.
  void ThroughEveryBadAnswer(const std::string& path, const std::function<RECT()>& area) {
    const Answer bad[] = {Answer::ServerError, Answer::NotHttp, Answer::Closed, Answer::Reset, Answer::Silent};
    const char* names[] = {"HTTP 500", "no HTTP", "closed", "reset", "no answer"};
    std::optional<POINT> button;
    for (size_t i = 0; i < std::size(bad); ++i) {
      SCOPED_TRACE(std::string(names[i]) + " for " + path);
      if (i > 0) {
        m_server.Serve(path, bad[i]);
        ASSERT_TRUE(Click(*button));
      }
      ASSERT_TRUE(m_x->WaitFor([&] { return m_server.Answered(path, bad[i]) >= 1; }, 10s))
          << "no request after a click at " << (button ? button->x : 0) << "," << (button ? button->y : 0);
      ASSERT_TRUE(m_x->WaitFor([&] { return ErrorPagesLogged(path) == static_cast<int>(i) + 1; }, 10s)) << Log();
      button = ReconnectButton(area());
      ASSERT_TRUE(button) << "no reconnect button on screen";
    }
    m_server.Serve(path, Answer::Healthy);
    ASSERT_TRUE(Click(*button));
    ASSERT_TRUE(m_x->WaitFor([&] { return m_server.Answered(path, Answer::Healthy) >= 1; }, 10s))
        << "no request after a click at " << button->x << "," << button->y << "\n"
        << Log();
  }

  std::unique_ptr<XSession> m_x;
  FaultyServer m_server;
  TempDir m_dir;
  std::string m_log;
  std::unique_ptr<ChildProcess> m_client;
};

TEST_F(FailedLoadsE2ETest, EveryWindowShowsTheErrorPageForEveryBadAnswerAndReconnectsOnceTheServerIsBack) {
  m_server.Serve(kLoginPath, Answer::ServerError,
                 Page("#20c020", "setTimeout(function () { qveweb.openGameWnd(0, 0, '" + std::string(kGameTitle) +
                                     "', location.origin + '/game'); }, 300);"
                                     "document.onclick = function () { qveweb.openQQLogWnd(520, 400, '" +
                                     std::string(kPopupTitle) + "', location.origin + '/popup'); };"));
  m_server.Serve("/game", Answer::ServerError, Page("#e08020"));
  m_server.Serve("/popup", Answer::ServerError, Page("#c020c0"));
  ASSERT_NO_FATAL_FAILURE(StartClient());

  std::optional<XWindowId> launcher = m_x->WaitForTitle(kTitle, 20s);
  ASSERT_TRUE(launcher) << "no launcher";
  const auto loginView = [&] {
    const RECT r = m_x->Geometry(*launcher).value_or(RECT{});
    return RECT{r.left + kLoginViewOffset.x, r.top + kLoginViewOffset.y, r.right, r.bottom};
  };
  ASSERT_NO_FATAL_FAILURE(ThroughEveryBadAnswer(kLoginPath, loginView));

  // The healthy login page opens the game window, which goes the same way.
  std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, 20s);
  ASSERT_TRUE(game) << "no game window";
  const auto gameArea = [&] { return BelowCaption(*game); };
  ASSERT_NO_FATAL_FAILURE(ThroughEveryBadAnswer("/game", gameArea));
  EXPECT_TRUE(Shows(gameArea(), 0xE08020)) << "the game page";
  const RECT gameRect = m_x->Geometry(*game).value_or(RECT{});
  ASSERT_TRUE(Click(POINT{gameRect.right - kCloseFromRight, gameRect.top + kCaptionButtonY}));
  ASSERT_TRUE(m_x->WaitFor([&] { return m_x->IsMapped(*launcher); }, 10s)) << "the launcher is not back";
  EXPECT_TRUE(Shows(loginView(), 0x20C020)) << "the login page";

  // A click on the login page opens the social-login popup.
  ASSERT_TRUE(Click(POINT{(loginView().left + loginView().right) / 2, (loginView().top + loginView().bottom) / 2}));
  std::optional<XWindowId> popup = m_x->WaitForTitle(kPopupTitle, 20s);
  ASSERT_TRUE(popup) << "no popup";
  const auto popupArea = [&] { return BelowCaption(*popup); };
  ASSERT_NO_FATAL_FAILURE(ThroughEveryBadAnswer("/popup", popupArea));
  EXPECT_TRUE(Shows(popupArea(), 0xC020C0)) << "the popup's page";
  SavePng(m_x->CaptureScreen(m_x->Geometry(*popup).value_or(RECT{})), ScreenshotPath("failed_loads_popup_back"));

  const std::string log = Log();
  EXPECT_NE(log.find("did not answer within " + std::to_string(kDeadlineSeconds * 1000) + " ms"), std::string::npos)
      << "the deadline comes from the settings file";
}

}  // namespace
