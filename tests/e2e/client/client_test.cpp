// The client itself on the test display: the real executable with WebKitGTK
// against the bundled demo platform, driven from outside as a person would,
// with xdotool clicks and typing, a screenshot of every step, and an outside
// browser on PATH that only writes down the pages it was asked to open.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/text.h"
#include "services/platform_hosts.h"
#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/client_layout.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/hang_watchdog.h"
#include "tests/e2e/harness/private_x_server.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/recording_program.h"

namespace {

using namespace std::chrono_literals;

// More places inside the windows, from their frame descriptions and the
// demo platform's pages (window coordinates).
constexpr POINT kLauncherService{698, 105};
constexpr POINT kAccountField{206, 91};
constexpr POINT kQqLogin{145, 254};
constexpr POINT kWxLogin{219, 254};
constexpr POINT kLoginButton{206, 206};
constexpr int kGameTopUpFromRight = 286;
constexpr int kCloseFromRight = 16;
constexpr int kCaptionButtonY = 16;
constexpr POINT kGrantButton{260, 208};
// The login page's last line: the user centre's register and forgotten
// password links.
constexpr POINT kRegisterLink{61, 297};
constexpr POINT kForgotPasswordLink{144, 297};
// The game window's title once "tester" has logged in.
constexpr char kGameTitle[] = "星海远征 - tester";

std::string Num(long v) { return std::to_string(v); }

int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(std::uint32_t p) { return p & 0xFF; }

// Logical pixels (2 x 2 device pixels) of `image` inside `logical` whose
// device pixels differ by more than half the range in some channel, across
// or down: edges drawn at the device resolution. A picture drawn at the
// logical size and blown up has none (smoothing leaves neighbours inside one
// logical pixel at most half a step apart).
int SharpLogicalPixels(const PixelImage& image, const RECT& logical) {
  const auto apart = [](std::uint32_t a, std::uint32_t b) {
    return std::abs(Red(a) - Red(b)) > 0x90 || std::abs(Green(a) - Green(b)) > 0x90 ||
           std::abs(Blue(a) - Blue(b)) > 0x90;
  };
  int sharp = 0;
  for (LONG y = logical.top; y < logical.bottom; ++y) {
    for (LONG x = logical.left; x < logical.right; ++x) {
      const std::uint32_t corner = image.At(2 * x, 2 * y);
      if (apart(corner, image.At(2 * x + 1, 2 * y)) || apart(corner, image.At(2 * x, 2 * y + 1))) ++sharp;
    }
  }
  return sharp;
}

class ClientE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    m_x = XSession::Open();
    ASSERT_TRUE(m_x) << "cannot open " << *TestDisplayName();
    m_screen = ScreenSize();
    ASSERT_GT(m_screen.cx, 0);
    // A client of the test before may still have windows on the display for
    // a moment after it ended, until the server has seen its connection go:
    // a test that found one would take it for its own.
    ASSERT_TRUE(m_x->WaitFor(
        [&] { return m_x->FindByTitle(kTitle).empty() && m_x->FindByTitle(kGameTitle).empty(); }, 20s))
        << "windows of an earlier client are still on the display";

    char pattern[] = "/tmp/qve-client-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    // The client inherits these: the recording browser comes first on PATH,
    // and the browser's cookies and cache start empty.
    m_browser.emplace("x-www-browser");
    SetEnv("XDG_DATA_HOME", m_dir + "/data");
    SetEnv("XDG_CACHE_HOME", m_dir + "/cache");

    DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM);
    m_demo = std::move(demo.process);
    ASSERT_FALSE(demo.port.empty()) << "the demo platform did not start";
    m_port = demo.port;
    m_hosts = PlatformHosts::FromBuild(Utf8ToUtf16(demo.port));
    m_log = m_dir + "/client.log";
    m_demoEnvironment = demo.ClientEnvironment();
    std::vector<std::string> environment{"QVE_LOG=" + m_log, m_demoEnvironment};
    for (const std::string& extra : ExtraClientEnvironment()) environment.push_back(extra);
    hang_watchdog::ShowOnHang(m_log);
    m_client = ChildProcess::Start(QVE_CLIENT, {}, environment);
    ASSERT_TRUE(m_client);
  }

  virtual std::vector<std::string> ExtraClientEnvironment() const { return {}; }

  void TearDown() override {
    // A failed test shows the screen and the client's log as they were.
    if (HasFailure() && m_x) {
      const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      Shot("failed_" + name);
      std::fprintf(stderr, "screenshot %s\n--- last lines of %s\n", ScreenshotPath("failed_" + name).c_str(),
                   m_log.c_str());
      hang_watchdog::PrintTail(m_log, 60);
    }
    m_client.reset();
    m_demo.reset();
    for (auto& saved : m_saved) {
      if (saved.second) {
        setenv(saved.first.c_str(), saved.second->c_str(), 1);
      } else {
        unsetenv(saved.first.c_str());
      }
    }
    if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
  }

  void SetEnv(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  static SIZE ScreenSize() {
    auto xdotool = ChildProcess::Start("xdotool", {"getdisplaygeometry"});
    if (!xdotool) return SIZE{};
    std::optional<std::string> line = xdotool->WaitForLine("", 5s);
    SIZE size{};
    if (line) std::istringstream(*line) >> size.cx >> size.cy;
    return size;
  }

  RECT Geometry(XWindowId window) { return m_x->Geometry(window).value_or(RECT{}); }

  void ClickAt(const RECT& window, POINT at) {
    ASSERT_TRUE(RunXdotool({"mousemove", Num(window.left + at.x), Num(window.top + at.y), "click", "1"}));
  }

  void Shot(const std::string& name) {
    SavePng(m_x->CaptureScreen(RECT{0, 0, m_screen.cx, m_screen.cy}), ScreenshotPath(name));
  }

  // The launcher shown, centred, with the login page loaded in its view.
  XWindowId WaitForLauncherWithLoginPage() {
    std::optional<XWindowId> launcher = m_x->WaitForTitle(kTitle, 20s);
    EXPECT_TRUE(launcher) << "no launcher";
    if (!launcher) return 0;
    // The login page's script asks the platform for a finished social login.
    EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/social", 20s)) << "the login page did not run";
    const RECT r = Geometry(*launcher);
    EXPECT_EQ(r.right - r.left, 760);
    EXPECT_EQ(r.bottom - r.top, 460);
    EXPECT_EQ(r.left, (m_screen.cx - 760) / 2);
    EXPECT_EQ(r.top, (m_screen.cy - 460) / 2);
    // The page's blue login button is on screen over the login area.
    const POINT button{r.left + kLoginViewOffset.x + kLoginButton.x, r.top + kLoginViewOffset.y + kLoginButton.y};
    EXPECT_TRUE(m_x->WaitFor(
        [&] {
          PixelImage image = m_x->CaptureScreen(RECT{button.x, button.y, button.x + 1, button.y + 1});
          return !image.Empty() && Blue(image.At(0, 0)) > Red(image.At(0, 0)) + 80;
        },
        10s))
        << "the login page is not shown";
    return *launcher;
  }

  RECT LoginView(const RECT& launcher) const {
    return RECT{launcher.left + kLoginViewOffset.x, launcher.top + kLoginViewOffset.y, launcher.right,
                launcher.bottom};
  }

  bool Gone(const std::string& title, std::chrono::milliseconds timeout) {
    return m_x->WaitFor([&] { return m_x->FindByTitle(title).empty(); }, timeout);
  }

  // What the outside browser was asked to open, waiting up to `timeout` for
  // `expected` pages.
  std::vector<std::string> Opened(size_t expected, std::chrono::milliseconds timeout) {
    return m_browser->Opened(expected, timeout);
  }

  // The platform's hosts at the port this test's demo platform took.
  std::string HostUrl(const std::u16string& host, const std::string& path) const {
    return "http://" + Utf16ToUtf8(host) + path;
  }

  // Types the account and the password into the login page as a person
  // does; false when a keystroke could not be sent. Tab, not a click, goes
  // on to the password: keys reach the page through the input method, and
  // on a loaded machine a click could overtake the account's last letters.
  bool TypeLogin(const RECT& launcherRect) {
    const RECT view = LoginView(launcherRect);
    ClickAt(view, kAccountField);
    std::this_thread::sleep_for(200ms);
    return RunXdotool({"type", "--delay", "40", "tester"}) && RunXdotool({"key", "Tab"}) &&
           RunXdotool({"type", "--delay", "40", "123456"});
  }

  // Logs in as a person does and waits for the game page.
  std::optional<XWindowId> EnterGame(const RECT& launcherRect) {
    EXPECT_TRUE(TypeLogin(launcherRect));
    EXPECT_TRUE(RunXdotool({"key", "Return"}));
    std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, 20s);
    EXPECT_TRUE(game) << "no game window";
    EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s)) << "the game page did not load";
    EXPECT_TRUE(GamePageRan()) << "the game page's script did not run";
    return game;
  }

  // The game page's script has run, and its buttons answer, once the page
  // reports its size: the last thing it does on load (demo/www/report.js).
  bool GamePageRan() { return m_demo->WaitForLine("GET 127.0.0.1/api/report/size.", 20s).has_value(); }

  // The provider's page has run its script, which sets up its buttons, once
  // it reports whether it has an opener (demo/www/social.html).
  bool ProviderPageRan() {
    return m_demo->WaitForLine("GET 127.0.0.4/api/report/provider-opener/", 20s).has_value();
  }

  // Clicks the assist button and waits for the menu window that opens
  // under it (a window that was not there before).
  std::optional<XWindowId> OpenAssistMenu(const RECT& game) {
    const std::vector<XWindowId> before = m_x->StackingOrder();
    const POINT button{game.right - game.left - kAssistFromRight, 18};
    ClickAt(game, button);
    return AssistMenuUnder(game, before);
  }

  // The assist menu's window, not one of `before`, once it is up under its
  // button.
  std::optional<XWindowId> AssistMenuUnder(const RECT& game, const std::vector<XWindowId>& before) {
    return WaitForNewWindow(before, [&](const RECT& r) {
      return r.top == game.top + kAssistBottom && r.bottom - r.top == 2 * kMenuFrame + 3 * kMenuItemHeight;
    });
  }

  // After 切换账号: the game window goes, the launcher comes back and its
  // login page loads again.
  void ExpectAccountSwitched(XWindowId launcher, const std::string& shot) {
    EXPECT_TRUE(Gone(kGameTitle, 10s));
    EXPECT_TRUE(m_x->WaitFor([&] { return m_x->IsMapped(launcher); }, 10s)) << "the launcher comes back";
    EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/xhyz/commonlogin/", 10s)) << "the login page reloads";
    std::this_thread::sleep_for(500ms);
    Shot(shot);
  }

  // A mapped top-level window, not one of `before`, whose rectangle `fits`.
  std::optional<XWindowId> WaitForNewWindow(const std::vector<XWindowId>& before,
                                            const std::function<bool(const RECT&)>& fits) {
    std::optional<XWindowId> found;
    m_x->WaitFor(
        [&] {
          for (XWindowId w : m_x->StackingOrder()) {
            if (std::find(before.begin(), before.end(), w) != before.end() || !m_x->IsMapped(w)) continue;
            if (fits(Geometry(w))) {
              found = w;
              return true;
            }
          }
          return false;
        },
        10s);
    return found;
  }

  bool Closed(XWindowId window) {
    return m_x->WaitFor([&] { return !m_x->IsMapped(window); }, 10s);
  }

  // The stacking order, bottom first, a window a line: its id, title,
  // process and the window it is transient for.
  std::string DescribeStack() {
    std::ostringstream out;
    for (XWindowId w : m_x->StackingOrder()) {
      const std::vector<unsigned long> pid = m_x->NumberListProperty(w, "_NET_WM_PID");
      const std::optional<XWindowId> owner = m_x->WindowProperty(w, "WM_TRANSIENT_FOR");
      out << "  0x" << std::hex << w << std::dec << " '" << m_x->Property(w, "_NET_WM_NAME") << "' pid "
          << (pid.empty() ? 0 : pid[0]) << (m_x->IsMapped(w) ? " mapped" : " unmapped");
      if (owner) out << " transient for 0x" << std::hex << *owner << std::dec;
      out << "\n";
    }
    return out.str();
  }

  // The log's last line with text in it.
  std::string LastLogLine() const {
    std::ifstream log(m_log);
    std::string line, last;
    while (std::getline(log, line)) {
      if (line.find_first_not_of("\r") != std::string::npos) last = line;
    }
    return last;
  }

  std::unique_ptr<XSession> m_x;
  std::string m_port;
  PlatformHosts m_hosts;
  std::optional<RecordingProgram> m_browser;
  SIZE m_screen{};
  std::string m_dir;
  std::string m_log;
  std::string m_demoEnvironment;  // what points a client at this test's demo platform
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
  std::unique_ptr<ChildProcess> m_demo;
  std::unique_ptr<ChildProcess> m_client;
};

TEST_F(ClientE2ETest, LoginPlaysTheGameTopsUpAndClosesBackToTheLauncherThenExits) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT launcherRect = Geometry(launcher);
  Shot("client_1_launcher");
  SavePng(m_x->CaptureScreen(launcherRect), ScreenshotPath("client_launcher_window"));

  // Log in as a person does: the account field, the password, Enter.
  ASSERT_TRUE(TypeLogin(launcherRect));
  Shot("client_2_login_typed");
  ASSERT_TRUE(RunXdotool({"key", "Return"}));

  std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, 20s);
  ASSERT_TRUE(game) << "no game window";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s)) << "the game page did not load";
  EXPECT_TRUE(m_x->WaitFor([&] { return Geometry(*game) == RECT{0, 0, m_screen.cx, m_screen.cy}; }, 5s))
      << "maximised over the work area";
  EXPECT_TRUE(m_x->WaitFor([&] { return !m_x->IsMapped(launcher); }, 5s)) << "the launcher hides";
  std::this_thread::sleep_for(500ms);
  Shot("client_3_game");

  // Top-up opens the platform's top-up page outside; the game stays.
  const RECT gameRect = Geometry(*game);
  ClickAt(gameRect, POINT{gameRect.right - gameRect.left - kGameTopUpFromRight, 18});
  std::vector<std::string> opened = Opened(1, 10s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], HostUrl(m_hosts.portal, "/index.php?r=pay/index&gameid=1021"));
  EXPECT_TRUE(m_x->IsMapped(*game));

  // The page's "new round" button asks through qvewin.showMessageDialog;
  // the box is modal over the game window and answers with the button.
  ClickAt(gameRect, POINT{gameRect.right - gameRect.left - kNewRoundFromRight, kNewRoundY});
  std::optional<XWindowId> box = m_x->WaitForTitle(kTitle, 10s);
  ASSERT_TRUE(box) << "no message box";
  const RECT boxRect = Geometry(*box);
  EXPECT_EQ(boxRect.bottom - boxRect.top, 156);
  std::this_thread::sleep_for(300ms);
  Shot("client_3b_message_box");
  ClickAt(boxRect, POINT{(boxRect.right - boxRect.left) / 2 - kBoxButtonOffset, kBoxButtonY});
  EXPECT_TRUE(Gone(kTitle, 10s)) << "the box closes with its answer";

  // The game window's close button brings the launcher back.
  ClickAt(gameRect, POINT{gameRect.right - gameRect.left - kCloseFromRight, kCaptionButtonY});
  EXPECT_TRUE(Gone(kGameTitle, 10s));
  EXPECT_TRUE(m_x->WaitFor([&] { return m_x->IsMapped(launcher); }, 10s));
  EXPECT_EQ(Geometry(launcher), launcherRect);
  std::this_thread::sleep_for(300ms);
  Shot("client_4_launcher_again");

  // Closing the launcher ends the program cleanly, the finish line last.
  ClickAt(launcherRect, kLauncherClose);
  std::optional<int> exitCode = m_client->WaitForExit(15s);
  ASSERT_TRUE(exitCode) << "the client is still running";
  EXPECT_EQ(*exitCode, 0);
  const std::string last = LastLogLine();
  EXPECT_NE(last.find("SESSION FINISH"), std::string::npos) << last;
}

TEST_F(ClientE2ETest, StopSignalsEndTheProgramAsClosingTheLauncherDoes) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    if (!m_client) {
      std::remove(m_log.c_str());
      m_client = ChildProcess::Start(QVE_CLIENT, {}, {"QVE_LOG=" + m_log, "QVE_PLATFORM_PORT=" + m_port});
      ASSERT_TRUE(m_client);
    }
    ASSERT_NE(WaitForLauncherWithLoginPage(), 0u);
    ASSERT_EQ(kill(m_client->Pid(), signal), 0);
    std::optional<int> exitCode = m_client->WaitForExit(15s);
    ASSERT_TRUE(exitCode) << "the client is still running";
    EXPECT_EQ(*exitCode, 0);
    const std::string last = LastLogLine();
    EXPECT_NE(last.find("SESSION FINISH"), std::string::npos) << last;
    EXPECT_TRUE(Gone(kTitle, 5s)) << "the launcher is gone";
    m_client.reset();
  }
}

TEST_F(ClientE2ETest, SocialLoginPopupDisablesTheLauncherUntilClosedAndGrantingEntersTheGame) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT launcherRect = Geometry(launcher);
  const RECT view = LoginView(launcherRect);

  ClickAt(view, kQqLogin);
  std::optional<XWindowId> popup = m_x->WaitForTitle("QQ 登录", 20s);
  ASSERT_TRUE(popup) << "no popup";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.4/social/authorize", 20s));
  ASSERT_TRUE(ProviderPageRan());
  std::this_thread::sleep_for(500ms);
  Shot("client_5_social_popup");

  // The launcher does not answer while the popup is open.
  ClickAt(launcherRect, kLauncherService);
  EXPECT_TRUE(Opened(1, 1500ms).empty());

  // Closing the popup gives the launcher back.
  RECT popupRect = Geometry(*popup);
  ClickAt(popupRect, POINT{popupRect.right - popupRect.left - kCloseFromRight, kCaptionButtonY});
  EXPECT_TRUE(Gone("QQ 登录", 10s));
  ClickAt(launcherRect, kLauncherService);
  std::vector<std::string> opened = Opened(1, 10s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], HostUrl(m_hosts.service, "/"));
  Shot("client_6_popup_closed");

  // Granting the social login closes the popup and enters the game.
  ClickAt(view, kQqLogin);
  popup = m_x->WaitForTitle("QQ 登录", 20s);
  ASSERT_TRUE(popup);
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.4/social/authorize", 20s));
  ASSERT_TRUE(ProviderPageRan()) << "the grant button has no handler yet";
  popupRect = Geometry(*popup);
  ClickAt(popupRect, kGrantButton);
  EXPECT_TRUE(m_x->WaitForTitle("星海远征 - 星际旅人", 20s)) << "no game window";
  EXPECT_TRUE(Gone("QQ 登录", 10s));
  std::this_thread::sleep_for(500ms);
  Shot("client_7_social_game");
}

// The provider the login page opens with window.open is the page's own
// popup: it has its opener, the two exchange messages (the page's state
// comes back with the account), and its window.close() closes the popup
// and gives the launcher back. Nothing goes to the outside browser.
TEST_F(ClientE2ETest, ProviderOpenedByThePageAnswersItsOpenerAndClosesItself) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT launcherRect = Geometry(launcher);

  ClickAt(LoginView(launcherRect), kWxLogin);
  std::optional<XWindowId> popup = m_x->WaitForTitle("授权登录", 20s);
  ASSERT_TRUE(popup) << "no popup";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.4/social/authorize", 20s));
  EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.4/api/report/provider-opener/set", 20s)) << "no opener";
  EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.4/api/report/provider-state/received", 20s))
      << "the login page's message did not reach the popup";
  std::this_thread::sleep_for(500ms);
  Shot("client_popup_with_opener");

  // The launcher does not answer while the popup is open.
  ClickAt(launcherRect, kLauncherService);
  EXPECT_TRUE(Opened(1, 1500ms).empty());

  ClickAt(Geometry(*popup), kGrantButton);
  EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/report/social-message/state-ok", 20s))
      << "the login page got no answer with its state";
  EXPECT_TRUE(Gone("授权登录", 10s)) << "window.close() left the popup open";

  ClickAt(launcherRect, kLauncherService);
  const std::vector<std::string> opened = Opened(1, 10s);
  ASSERT_EQ(opened.size(), 1u) << "the launcher is not enabled again";
  EXPECT_EQ(opened[0], HostUrl(m_hosts.service, "/"));
  Shot("client_popup_with_opener_closed");
}

// Players run two accounts at once: a second client beside the first, each
// with its own browser store, each login view directly above its own
// launcher, and closing one leaves the other running.
TEST_F(ClientE2ETest, TwoClientsRunSideBySideAndEachKeepsItsWindowsTogether) {
  const XWindowId first = WaitForLauncherWithLoginPage();
  ASSERT_NE(first, 0u);
  SetEnv("XDG_DATA_HOME", m_dir + "/data2");
  SetEnv("XDG_CACHE_HOME", m_dir + "/cache2");
  std::unique_ptr<ChildProcess> second = ChildProcess::Start(
      QVE_CLIENT, {}, {"QVE_LOG=" + m_dir + "/client2.log", m_demoEnvironment});
  ASSERT_TRUE(second);
  ASSERT_TRUE(m_x->WaitFor([&] { return m_x->FindByTitle(kTitle).size() == 2; }, 20s)) << "no second launcher";

  XWindowId secondLauncher = 0;
  for (XWindowId launcher : m_x->FindByTitle(kTitle)) {
    std::vector<unsigned long> pid = m_x->NumberListProperty(launcher, "_NET_WM_PID");
    if (!pid.empty() && static_cast<pid_t>(pid[0]) == second->Pid()) secondLauncher = launcher;
  }
  ASSERT_NE(secondLauncher, 0u);
  ASSERT_NE(secondLauncher, first);
  // The desktop entry's StartupWMClass names both parts of WM_CLASS.
  EXPECT_EQ(m_x->Property(first, "WM_CLASS"), std::string("qveclient\0qveclient\0", 20));
  // Bottom to top: each launcher's login view is the shown window right
  // above it (a compositor keeps windows of its own, never mapped, anywhere
  // in the stack).
  const auto viewRightAbove = [&](XWindowId launcher) {
    std::vector<XWindowId> stack = m_x->MappedTopLevels();
    auto at = std::find(stack.begin(), stack.end(), launcher);
    return at != stack.end() && at + 1 != stack.end() && m_x->WindowProperty(*(at + 1), "WM_TRANSIENT_FOR") == launcher;
  };
  // The second login view comes with its page, which a loaded machine
  // takes a while to load.
  EXPECT_TRUE(m_x->WaitFor([&] { return viewRightAbove(first) && viewRightAbove(secondLauncher); }, 30s))
      << "bottom to top:\n" << DescribeStack();
  Shot("client_two_clients");

  // The first, moved aside and activated, covers part of the second; the
  // second then shows a window of its own (a button's tip): its login view
  // stays with its launcher, under the first, and does not float over it.
  if (m_x->HasWindowManager()) {
    // The pointer leaves the launchers first: resting on a button (where
    // the test before may have left it) it shows that button's tip.
    ASSERT_TRUE(RunXdotool({"mousemove", Num(m_screen.cx - 1), Num(m_screen.cy - 1)}));
    ASSERT_TRUE(RunXdotool({"windowmove", "--sync", Num(static_cast<long>(first)), "0", "0"}));
    ASSERT_TRUE(RunXdotool({"windowactivate", "--sync", Num(static_cast<long>(first))}));
    const auto firstOnTop = [&] {
      const std::vector<XWindowId> stack = m_x->StackingOrder();
      const auto at = std::find(stack.begin(), stack.end(), first);
      const auto second = std::find(stack.begin(), stack.end(), secondLauncher);
      return at != stack.end() && second < at && viewRightAbove(first) && viewRightAbove(secondLauncher);
    };
    ASSERT_TRUE(m_x->WaitFor(firstOnTop, 10s)) << "bottom to top:\n" << DescribeStack();
    const RECT r = Geometry(secondLauncher);
    const POINT button{r.left + 430 + 34, r.top + 93 + 12};
    // A tip window is kept for the next tip: the one that shows may be
    // one seen before, hidden now.
    const auto isTip = [&](const RECT& t) {
      return t.top > button.y && t.bottom - t.top < 40 && t.right - t.left < 200;
    };
    ASSERT_TRUE(m_x->WaitFor(
        [&] {
          const std::vector<XWindowId> stack = m_x->StackingOrder();
          return std::none_of(stack.begin(), stack.end(),
                              [&](XWindowId w) { return m_x->IsMapped(w) && isTip(Geometry(w)); });
        },
        10s))
        << "a tip stays after the pointer left the launchers";
    ASSERT_TRUE(RunXdotool({"mousemove", Num(button.x), Num(button.y)}));
    const std::optional<XWindowId> tip = WaitForNewWindow({}, isTip);
    ASSERT_TRUE(tip) << "no tip window below the second launcher's button";
    ASSERT_TRUE(RunXdotool({"mousemove", Num(r.left + 200), Num(r.top + 300)}));
    ASSERT_TRUE(Closed(*tip)) << "the tip stays after the pointer left the button";
    // A move of the first through the manager, done, is handled after
    // whatever the second asked of the manager while its tip showed.
    ASSERT_TRUE(RunXdotool({"windowmove", "--sync", Num(static_cast<long>(first)), "10", "10"}));
    EXPECT_TRUE(viewRightAbove(first) && viewRightAbove(secondLauncher)) << "bottom to top:\n" << DescribeStack();
  }

  ClickAt(Geometry(secondLauncher), kLauncherClose);
  EXPECT_EQ(second->WaitForExit(15s), std::optional<int>(0)) << "the second client ends on its own";
  EXPECT_TRUE(m_client->Running());
  EXPECT_EQ(m_x->FindByTitle(kTitle), std::vector<XWindowId>{first});
}

// A desktop scaled by two: the launcher keeps its logical size, so it takes
// twice the device pixels, and all of it shows, its shape included, with the
// page, the skin and its art drawn at the device scale.
class ScaledClientE2ETest : public ClientE2ETest {
 protected:
  std::vector<std::string> ExtraClientEnvironment() const override { return {"GDK_SCALE=2"}; }
};

TEST_F(ScaledClientE2ETest, TheWholeLauncherShowsAtTwiceItsSizeAndItsArtAndTheSkinsTextAreSharp) {
  std::optional<XWindowId> launcher = m_x->WaitForTitle(kTitle, 20s);
  ASSERT_TRUE(launcher) << "no launcher";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/social", 20s)) << "the login page did not run";
  const RECT r = Geometry(*launcher);
  EXPECT_EQ(r.right - r.left, 2 * 760);
  EXPECT_EQ(r.bottom - r.top, 2 * 460);
  EXPECT_EQ(r.left, (m_screen.cx - 2 * 760) / 2);
  EXPECT_EQ(r.top, (m_screen.cy - 2 * 460) / 2);

  LONG right = 0, bottom = 0;
  for (const RECT& part : m_x->BoundingShape(*launcher)) {
    right = std::max(right, part.right);
    bottom = std::max(bottom, part.bottom);
  }
  EXPECT_GE(right, 2 * 760 - 8) << "the shape covers the whole width";
  EXPECT_GE(bottom, 2 * 460 - 8) << "the shape covers the whole height";

  // The page's login button, in the launcher's bottom-right quarter.
  const POINT button{r.left + 2 * (kLoginViewOffset.x + kLoginButton.x),
                     r.top + 2 * (kLoginViewOffset.y + kLoginButton.y)};
  EXPECT_TRUE(m_x->WaitFor(
      [&] {
        PixelImage image = m_x->CaptureScreen(RECT{button.x, button.y, button.x + 1, button.y + 1});
        return !image.Empty() && Blue(image.At(0, 0)) > Red(image.At(0, 0)) + 80;
      },
      10s))
      << "the login page is not shown";
  // The title in the launcher's art (x 190 to 560, y 40 to 120) comes from
  // its pixels at twice the density: full steps inside logical pixels, which
  // 1x art blown up never has.
  const RECT titleArt{r.left + 2 * 190, r.top + 2 * 40, r.left + 2 * 560, r.top + 2 * 120};
  EXPECT_GT(SharpLogicalPixels(m_x->CaptureScreen(titleArt), RECT{0, 0, 560 - 190, 120 - 40}), 100)
      << "the launcher's art is blown up from 1x";
  SavePng(m_x->CaptureScreen(r), ScreenshotPath("client_launcher_scale2"));

  // Logged in, the game window's caption shows its title in the skin's own
  // text: sharp, not blown up.
  const POINT view{2 * kLoginViewOffset.x, 2 * kLoginViewOffset.y};
  ClickAt(r, POINT{view.x + 2 * kAccountField.x, view.y + 2 * kAccountField.y});
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "tester"}));
  ASSERT_TRUE(RunXdotool({"key", "Tab"}));
  ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "123456"}));
  ASSERT_TRUE(RunXdotool({"key", "Return"}));
  std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, 20s);
  ASSERT_TRUE(game) << "no game window";
  const RECT g = Geometry(*game);
  // The title label: x 32 to 500, y 6 to 30 of the caption.
  const RECT title{g.left + 2 * 32, g.top + 2 * 6, g.left + 2 * 500, g.top + 2 * 30};
  EXPECT_TRUE(m_x->WaitFor(
      [&] { return SharpLogicalPixels(m_x->CaptureScreen(title), RECT{0, 0, 500 - 32, 30 - 6}) > 20; }, 10s))
      << "the title is not drawn at the device scale";
  // The caption is 35 high.
  SavePng(m_x->CaptureScreen(RECT{g.left, g.top, g.right, g.top + 2 * 35}), ScreenshotPath("client_game_caption_scale2"));
}

TEST_F(ClientE2ETest, TheAssistMenuRefreshesClosesWithEscapeOrAClickOutsideAndSwitchesTheAccount) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  std::optional<XWindowId> game = EnterGame(Geometry(launcher));
  ASSERT_TRUE(game);
  const RECT gameRect = Geometry(*game);

  // Open under the button, with the game page behind it.
  std::optional<XWindowId> menu = OpenAssistMenu(gameRect);
  ASSERT_TRUE(menu) << "no menu under the assist button";
  const RECT menuRect = Geometry(*menu);
  EXPECT_EQ(menuRect.left, gameRect.right - kAssistFromRight - 30 + 2);
  std::this_thread::sleep_for(300ms);
  Shot("client_8_assist_menu");
  SavePng(m_x->CaptureScreen(RECT{menuRect.left - 200, 0, menuRect.right + 60, menuRect.bottom + 60}),
          ScreenshotPath("client_assist_menu"));

  // Escape closes it.
  m_x->PressKey("Escape");
  m_x->ReleaseKey("Escape");
  EXPECT_TRUE(Closed(*menu)) << "Escape";

  // Opened and closed again at once: the click straight after a menu closed
  // opens it again, it is not the second half of a double click.
  menu = OpenAssistMenu(gameRect);
  ASSERT_TRUE(menu);
  m_x->PressKey("Escape");
  m_x->ReleaseKey("Escape");
  EXPECT_TRUE(Closed(*menu)) << "Escape";
  menu = OpenAssistMenu(gameRect);
  ASSERT_TRUE(menu) << "the button opens nothing straight after Escape";

  // A click outside closes it without choosing anything.
  ClickAt(gameRect, POINT{(gameRect.right - gameRect.left) / 2, (gameRect.bottom - gameRect.top) / 2});
  EXPECT_TRUE(Closed(*menu)) << "a click outside";
  EXPECT_FALSE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 1500ms)) << "nothing was chosen";
  EXPECT_TRUE(m_x->IsMapped(*game));

  // "刷新" reloads the game page.
  menu = OpenAssistMenu(gameRect);
  ASSERT_TRUE(menu);
  ClickAt(Geometry(*menu), POINT{(menuRect.right - menuRect.left) / 2, kMenuFrame + kMenuItemHeight / 2});
  EXPECT_TRUE(Closed(*menu));
  EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 10s)) << "the game page did not reload";
  EXPECT_TRUE(m_x->IsMapped(*game));

  // "切换账号" closes the game and shows the launcher with the login page again.
  EXPECT_TRUE(GamePageRan()) << "the reloaded game page's script did not run";
  menu = OpenAssistMenu(gameRect);
  ASSERT_TRUE(menu);
  ClickAt(Geometry(*menu), POINT{(menuRect.right - menuRect.left) / 2, kMenuFrame + 2 * kMenuItemHeight + kMenuItemHeight / 2});
  ExpectAccountSwitched(launcher, "client_9_switched_account");
}

// The game window's page process is killed (a crash, the out-of-memory
// killer): the game page comes back by itself and its script reaches the
// program again; killed a second time within the minute, the window shows
// the error page instead of loading again, and the reload of the assist
// menu goes back to the game. WebKit does not tell which process is the
// game window's (a process it started ahead may become it), so every page
// process of the client is killed; the hidden login view recovers the same
// way.
TEST_F(ClientE2ETest, AKilledGamePageProcessBringsThePageBackOnceThenTheErrorPage) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  std::optional<XWindowId> game = EnterGame(Geometry(launcher));
  ASSERT_TRUE(game);
  const RECT gameRect = Geometry(*game);
  const auto killGameProcess = [&] {
    int killed = 0;
    for (pid_t page : ChildrenOf(m_client->Pid(), "WebKitWebProces")) {
      if (kill(page, SIGKILL) == 0) ++killed;
    }
    return killed;
  };

  ASSERT_GT(killGameProcess(), 0) << "no page process of the game window";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s)) << "the game page did not come back";
  ASSERT_TRUE(GamePageRan()) << "the game page's script did not run again";
  ClickAt(gameRect, POINT{gameRect.right - gameRect.left - kNewRoundFromRight, kNewRoundY});
  // The message box, told from the launcher (under the same title) by its
  // height.
  std::optional<XWindowId> box;
  m_x->WaitFor(
      [&] {
        for (XWindowId w : m_x->FindByTitle(kTitle)) {
          const RECT r = Geometry(w);
          if (r.bottom - r.top == 156) box = w;
        }
        return box.has_value();
      },
      10s);
  ASSERT_TRUE(box) << "the page's script does not reach the program after the reload";
  const RECT boxRect = Geometry(*box);
  ClickAt(boxRect, POINT{(boxRect.right - boxRect.left) / 2 - kBoxButtonOffset, kBoxButtonY});
  EXPECT_TRUE(m_x->WaitFor([&] { return !m_x->IsMapped(*box); }, 10s)) << "the box closes with its answer";

  ASSERT_GT(killGameProcess(), 0);
  EXPECT_FALSE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 3s)) << "the game page loaded a second time";
  EXPECT_TRUE(m_x->IsMapped(*game));
  Shot("client_10_game_error_page");

  std::optional<XWindowId> menu = OpenAssistMenu(gameRect);
  ASSERT_TRUE(menu);
  const RECT menuRect = Geometry(*menu);
  ClickAt(menuRect, POINT{(menuRect.right - menuRect.left) / 2, kMenuFrame + kMenuItemHeight / 2});
  EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 10s)) << "the reload does not go back to the game";

  std::ifstream log(m_log);
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  std::size_t gameEnds = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("The page's process ended (crashed): ") != std::string::npos &&
        line.find("/xhyz/game/") != std::string::npos) {
      ++gameEnds;
    }
  }
  EXPECT_EQ(gameEnds, 2u) << text;
}

// Every page process of the client is killed while the game runs: the
// login page loads again in the hidden login view, and neither it nor the
// launcher comes over the game; both come back when the game closes.
TEST_F(ClientE2ETest, AKilledPageProcessDuringTheGameLeavesTheLauncherAndItsLoginViewHidden) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT launcherRect = Geometry(launcher);
  std::optional<XWindowId> view;
  for (XWindowId w : m_x->StackingOrder()) {
    if (m_x->IsMapped(w) && Geometry(w) == LoginView(launcherRect)) view = w;
  }
  ASSERT_TRUE(view) << "no login view over the launcher";
  std::optional<XWindowId> game = EnterGame(launcherRect);
  ASSERT_TRUE(game);
  ASSERT_TRUE(m_x->WaitFor([&] { return !m_x->IsMapped(launcher) && !m_x->IsMapped(*view); }, 5s))
      << "the launcher and its login view hide for the game";

  int killed = 0;
  for (pid_t page : ChildrenOf(m_client->Pid(), "WebKitWebProces")) killed += kill(page, SIGKILL) == 0 ? 1 : 0;
  ASSERT_GT(killed, 0) << "no page process";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/api/social", 20s)) << "the login page did not load again";
  // Its completion follows the script's request at once; whatever it would
  // bring on screen shows within this time.
  EXPECT_FALSE(m_x->WaitFor([&] { return m_x->IsMapped(launcher) || m_x->IsMapped(*view); }, 3s))
      << "the launcher " << (m_x->IsMapped(launcher) ? "is" : "is not") << " on screen, the login view "
      << (m_x->IsMapped(*view) ? "is" : "is not");
  EXPECT_TRUE(m_x->IsMapped(*game));
  Shot("client_11_game_after_page_processes_killed");

  const RECT gameRect = Geometry(*game);
  ClickAt(gameRect, POINT{gameRect.right - gameRect.left - kCloseFromRight, kCaptionButtonY});
  EXPECT_TRUE(Gone(kGameTitle, 10s));
  EXPECT_TRUE(m_x->WaitFor([&] { return m_x->IsMapped(launcher) && m_x->IsMapped(*view); }, 10s))
      << "the launcher and its login view come back with the game closed";
  EXPECT_EQ(Geometry(*view), LoginView(launcherRect));
}

// Minimised and brought back from the task bar (the window manager's
// _NET_ACTIVE_WINDOW, as xdotool sends it), the launcher shows its login
// view where it belongs, over the launcher's right part.
TEST_F(ClientE2ETest, TheLoginViewComesBackWithTheLauncherRestoredFromTheTaskBar) {
  if (!m_x->HasWindowManager()) GTEST_SKIP() << "minimising needs a window manager";
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT launcherRect = Geometry(launcher);
  // openbox and kwin unmap a minimised window; mutter keeps it mapped, out
  // of sight, and says it is hidden.
  const auto onScreen = [&] {
    const std::vector<std::string> state = m_x->AtomListProperty(launcher, "_NET_WM_STATE");
    return m_x->IsMapped(launcher) && std::count(state.begin(), state.end(), "_NET_WM_STATE_HIDDEN") == 0;
  };
  ASSERT_TRUE(RunXdotool({"windowminimize", "--sync", Num(static_cast<long>(launcher))}));
  EXPECT_TRUE(m_x->WaitFor([&] { return !onScreen(); }, 5s)) << "the launcher did not go";
  // The login view goes with it and stays away, also once the window
  // manager has done with both.
  std::this_thread::sleep_for(1s);
  for (XWindowId w : m_x->StackingOrder()) {
    const RECT r = Geometry(w);
    const bool viewSized = r.right - r.left == 760 - kLoginViewOffset.x && r.bottom - r.top == 460 - kLoginViewOffset.y;
    EXPECT_FALSE(viewSized && m_x->IsMapped(w))
        << "the login view is on screen at " << r.left << "," << r.top << " without the launcher";
  }
  ASSERT_TRUE(RunXdotool({"windowactivate", Num(static_cast<long>(launcher))}));
  ASSERT_TRUE(m_x->WaitFor(onScreen, 5s)) << "the launcher did not come back";
  EXPECT_EQ(Geometry(launcher), launcherRect);
  const POINT button{launcherRect.left + kLoginViewOffset.x + kLoginButton.x,
                     launcherRect.top + kLoginViewOffset.y + kLoginButton.y};
  EXPECT_TRUE(m_x->WaitFor(
      [&] {
        PixelImage image = m_x->CaptureScreen(RECT{button.x, button.y, button.x + 1, button.y + 1});
        return !image.Empty() && Blue(image.At(0, 0)) > Red(image.At(0, 0)) + 80;
      },
      5s))
      << "the login page is not over the launcher";
  Shot("client_11_launcher_restored");
}

// The window manager moves the launcher (an Alt+drag, a keyboard move, a
// script, a pager): the login view, a top-level of its own, goes along and
// stays over the launcher's login area.
TEST_F(ClientE2ETest, TheLoginViewFollowsTheLauncherMovedByTheWindowManager) {
  if (!m_x->HasWindowManager()) GTEST_SKIP() << "the move is the window manager's";
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT before = Geometry(launcher);
  struct Move {
    const char* how;
    bool byPager;  // _NET_MOVERESIZE_WINDOW to the manager; else xdotool's configure request
    POINT to;
  };
  for (const Move& move : {Move{"xdotool", false, {40, 60}}, Move{"xdotool", false, {before.left + 150, before.top + 90}},
                           Move{"pager", true, {300, 200}}, Move{"pager", true, {before.left, before.top}}}) {
    const POINT to = move.to;
    SCOPED_TRACE(std::string(move.how) + " to " + Num(to.x) + "," + Num(to.y));
    if (move.byPager) {
      // Every manager the tests run under offers it; one that does not is
      // not asked.
      if (!m_x->ManagerSupports("_NET_MOVERESIZE_WINDOW")) continue;
      m_x->RequestMove(launcher, to.x, to.y);
    } else {
      ASSERT_TRUE(RunXdotool({"windowmove", "--sync", Num(static_cast<long>(launcher)), Num(to.x), Num(to.y)}));
    }
    ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(launcher).left == to.x && Geometry(launcher).top == to.y; }, 5s))
        << "the window manager did not move the launcher";
    const RECT launcherRect = Geometry(launcher);
    const RECT view = LoginView(launcherRect);
    std::optional<XWindowId> viewWindow;
    const bool followed = m_x->WaitFor(
        [&] {
          for (XWindowId w : m_x->StackingOrder()) {
            if (w != launcher && m_x->IsMapped(w) && Geometry(w) == view) viewWindow = w;
          }
          return viewWindow.has_value();
        },
        5s);
    Shot("client_12_launcher_moved_by_the_window_manager");
    ASSERT_TRUE(followed) << "no login view at " << view.left << "," << view.top;
    const POINT button{view.left + kLoginButton.x, view.top + kLoginButton.y};
    PixelImage image = m_x->CaptureScreen(RECT{button.x, button.y, button.x + 1, button.y + 1});
    ASSERT_FALSE(image.Empty());
    EXPECT_GT(Blue(image.At(0, 0)), Red(image.At(0, 0)) + 80) << "the login page is not over the launcher";
  }
}

// The game window restored from its maximised start sizes from inside its
// bottom corners, over the page as well as on the border's own pixel.
TEST_F(ClientE2ETest, TheRestoredGameWindowSizesFromInsideItsBottomCorners) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  std::optional<XWindowId> game = EnterGame(Geometry(launcher));
  ASSERT_TRUE(game);
  ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(*game) == RECT{0, 0, m_screen.cx, m_screen.cy}; }, 5s));
  ASSERT_TRUE(RunXdotool({"mousemove", "300", "18", "click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(*game).right - Geometry(*game).left < m_screen.cx; }, 5s))
      << "the double click on the caption does not restore the window";
  std::this_thread::sleep_for(600ms);
  // Pressed, moved in steps while the window follows, released once the
  // window has had time to catch up.
  auto drag = [&](POINT from, POINT by) {
    std::vector<std::string> args{"mousemove", Num(from.x), Num(from.y), "mousedown", "1"};
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      args.insert(args.end(), {"sleep", "0.03", "mousemove", Num(from.x + by.x * i / kSteps),
                               Num(from.y + by.y * i / kSteps)});
    }
    args.insert(args.end(), {"sleep", "0.3", "mouseup", "1"});
    return RunXdotool(args);
  };
  // Wherever it was restored to, to where its corners have room to go.
  const RECT restored = Geometry(*game);
  ASSERT_TRUE(drag(POINT{restored.left + 300, restored.top + 18}, POINT{200 - restored.left, 100 - restored.top}));
  ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(*game).left == 200 && Geometry(*game).top == 100; }, 5s))
      << "the caption drag";
  std::this_thread::sleep_for(600ms);

  struct Corner {
    const char* name;
    bool left;
    int inset;  // pixels inside the window's edges
    POINT by;
  };
  for (const Corner& corner : {Corner{"bottom-right", false, 3, {40, 40}}, Corner{"bottom-left", true, 3, {-40, 40}},
                               Corner{"bottom-right, inward", false, 3, {-30, -30}},
                               Corner{"bottom-right, outermost pixel", false, 1, {30, 30}}}) {
    SCOPED_TRACE(corner.name);
    const RECT r = Geometry(*game);
    const POINT press{corner.left ? r.left + corner.inset - 1 : r.right - corner.inset, r.bottom - corner.inset};
    ASSERT_TRUE(drag(press, corner.by));
    RECT want = r;
    (corner.left ? want.left : want.right) += corner.by.x;
    want.bottom += corner.by.y;
    EXPECT_TRUE(m_x->WaitFor([&] { return Geometry(*game) == want; }, 5s))
        << "at " << Geometry(*game).left << "," << Geometry(*game).top << " " << Geometry(*game).right << ","
        << Geometry(*game).bottom;
    std::this_thread::sleep_for(600ms);
  }
}

// A task bar's or a shortcut's maximise and restore go through the window
// manager; the game window then is where its caption's buttons would put
// it, its maximise button shows the state, and the manager's state agrees.
TEST_F(ClientE2ETest, TheWindowManagersMaximiseAndRestoreRequestsDoWhatTheCaptionButtonsDo) {
  if (!m_x->HasWindowManager()) GTEST_SKIP() << "the requests go through a window manager";
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  std::optional<XWindowId> game = EnterGame(Geometry(launcher));
  ASSERT_TRUE(game);
  const RECT full{0, 0, m_screen.cx, m_screen.cy};
  ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(*game) == full; }, 5s));
  // The pointer away from the caption, so no button shows its hover art.
  m_x->MovePointer(m_screen.cx / 2, m_screen.cy / 2);
  auto maximiseButton = [&] {
    const RECT r = Geometry(*game);
    return m_x->CaptureScreen(RECT{r.right - 64, r.top, r.right - 32, r.top + 32}).pixels;
  };
  auto managerSaysMaximised = [&] {
    const std::vector<std::string> state = m_x->AtomListProperty(*game, "_NET_WM_STATE");
    return std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT") == 1 &&
           std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_HORZ") == 1;
  };
  auto maximised = [&] { return Geometry(*game) == full && managerSaysMaximised(); };
  auto restored = [&] {
    const RECT r = Geometry(*game);
    return r.right - r.left < m_screen.cx && r.bottom - r.top < m_screen.cy && !managerSaysMaximised();
  };
  // Every restore, the manager's or the button's, goes to the same place.
  std::optional<RECT> restoredRect;
  std::this_thread::sleep_for(300ms);
  const std::vector<std::uint32_t> zoomedArt = maximiseButton();
  ASSERT_TRUE(managerSaysMaximised());

  struct Step {
    const char* name;
    int action;  // _NET_WM_STATE remove, add, toggle; -1: the caption's button
    bool maximisedAfter;
  };
  const Step steps[] = {
      {"the manager's restore", 0, false},   {"the manager's toggle to maximised", 2, true},
      {"the manager's toggle to restored", 2, false}, {"the manager's maximise", 1, true},
      {"the caption's restore button", -1, false},    {"the manager's maximise again", 1, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.action < 0) {
      const RECT r = Geometry(*game);
      ASSERT_TRUE(RunXdotool({"mousemove", Num(r.right - 48), Num(r.top + kCaptionButtonY), "click", "1"}));
      m_x->MovePointer(m_screen.cx / 2, m_screen.cy / 2);
    } else {
      m_x->RequestWmState(*game, step.action, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    EXPECT_TRUE(m_x->WaitFor(step.maximisedAfter ? std::function<bool()>(maximised) : restored, 5s))
        << "at " << Geometry(*game).left << "," << Geometry(*game).top << " " << Geometry(*game).right << ","
        << Geometry(*game).bottom << (managerSaysMaximised() ? ", the manager says maximised" : "");
    // The manager's last word stays: nothing takes the state back later.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(step.maximisedAfter ? maximised() : restored(), true) << "the state went back";
    EXPECT_EQ(maximiseButton() == zoomedArt, step.maximisedAfter) << "the maximise button shows the state";
    if (!step.maximisedAfter) {
      if (!restoredRect) restoredRect = Geometry(*game);
      EXPECT_EQ(Geometry(*game), *restoredRect);
    }
  }
  Shot("client_12_maximised_by_the_manager");
}

TEST_F(ClientE2ETest, ChoosingClearCacheInTheAssistMenuOpensTheDialog) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  std::optional<XWindowId> game = EnterGame(Geometry(launcher));
  ASSERT_TRUE(game);
  std::optional<XWindowId> menu = OpenAssistMenu(Geometry(*game));
  ASSERT_TRUE(menu);
  const RECT menuRect = Geometry(*menu);
  ClickAt(menuRect, POINT{(menuRect.right - menuRect.left) / 2, kMenuFrame + kMenuItemHeight + kMenuItemHeight / 2});
  EXPECT_TRUE(Closed(*menu));
  EXPECT_TRUE(m_x->WaitForTitle("清理缓存", 10s)) << "no clear-cache dialog";
  std::this_thread::sleep_for(300ms);
  Shot("client_10_clear_cache_from_menu");
}

// A player with no pointer: the login page's first field takes the typing
// from the start, Shift+Tab leaves the page for the launcher's buttons (a
// ring round the one the keyboard is on) and Enter presses one, Tab goes
// back into the page; the game window's assist menu opens with the menu key
// and its items are chosen with the arrows and Enter. Every step is a key.
TEST_F(ClientE2ETest, LogsInPlaysAndSwitchesTheAccountWithTheKeyboardOnly) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT r = Geometry(launcher);
  // The pointer rests away from the windows, as it would on a desk.
  m_x->MovePointer(5, 5);
  auto keys = [](std::vector<std::string> names) {
    for (const std::string& name : names) {
      if (!RunXdotool({"key", "--delay", "120", name})) return false;
      std::this_thread::sleep_for(150ms);
    }
    return true;
  };
  // The customer-service button (3004, the launcher's fourth) is three
  // stops back from the first field: close, minimise, then it.
  ASSERT_TRUE(keys({"shift+Tab", "shift+Tab", "shift+Tab"}));
  const POINT ring{r.left + 430 + 234 + 1, r.top + 93 + 1};
  EXPECT_TRUE(m_x->WaitFor(
      [&] {
        const PixelImage p = m_x->CaptureScreen(RECT{ring.x, ring.y, ring.x + 1, ring.y + 1});
        return !p.Empty() && Blue(p.At(0, 0)) > 200 && Red(p.At(0, 0)) < 60;
      },
      5s))
      << "no focus ring on the customer-service button";
  Shot("client_keys_1_ring_on_a_platform_button");
  ASSERT_TRUE(keys({"Return"}));
  std::vector<std::string> opened = Opened(1, 10s);
  ASSERT_EQ(opened.size(), 1u) << "Enter on the focused button";
  EXPECT_EQ(opened[0], HostUrl(m_hosts.service, "/"));

  // Forward past the close button, back into the page at its first field.
  ASSERT_TRUE(keys({"Tab", "Tab", "Tab"}));
  ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "tester"}));
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(RunXdotool({"type", "--delay", "40", "123456"}));
  ASSERT_TRUE(keys({"Return"}));
  std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, 20s);
  ASSERT_TRUE(game) << "no game window: the typed login did not reach the page";
  EXPECT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s)) << "the game page did not load";
  std::this_thread::sleep_for(500ms);

  const RECT gameRect = Geometry(*game);
  const std::vector<XWindowId> before = m_x->StackingOrder();
  ASSERT_TRUE(keys({"Menu"}));
  ASSERT_TRUE(AssistMenuUnder(gameRect, before)) << "the menu key opens no assist menu";
  Shot("client_keys_2_assist_menu");
  // 切换账号, the third item.
  ASSERT_TRUE(keys({"Down", "Down", "Down", "Return"}));
  ExpectAccountSwitched(launcher, "client_keys_3_switched_account");
}

// The launcher's first platform button and its image-only minimise button
// show their tips in a window of their own below the pointer after a rest,
// and a tip goes when the pointer leaves.
TEST_F(ClientE2ETest, APlatformButtonAndACaptionButtonShowTheirTipsAfterARestAndHideThemOnLeave) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT r = Geometry(launcher);
  const struct {
    const char* name;
    POINT at;  // launcher coordinates
  } buttons[] = {{"platform_button", {430 + 34, 93 + 12}}, {"minimise_button", {696 + 16, 51 + 16}}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.name);
    // From a place with no tip: a pointer that starts on the button (where
    // an earlier test left it) shows no new one.
    ASSERT_TRUE(RunXdotool({"mousemove", Num(r.left + 200), Num(r.top + 300)}));
    std::this_thread::sleep_for(200ms);
    // The tip window is made once and shown again: one hidden now counts
    // as new when it shows.
    std::vector<XWindowId> before = m_x->StackingOrder();
    before.erase(std::remove_if(before.begin(), before.end(), [&](XWindowId w) { return !m_x->IsMapped(w); }),
                 before.end());
    const POINT button{r.left + b.at.x, r.top + b.at.y};
    ASSERT_TRUE(RunXdotool({"mousemove", Num(button.x), Num(button.y)}));
    const std::optional<XWindowId> tip = WaitForNewWindow(before, [&](const RECT& t) {
      return t.top > button.y && t.bottom - t.top < 40 && t.right - t.left < 200;
    });
    ASSERT_TRUE(tip) << "no tip window below the button";
    std::this_thread::sleep_for(300ms);
    Shot(std::string("client_12_") + b.name + "_tip");
    ASSERT_TRUE(RunXdotool({"mousemove", Num(r.left + 200), Num(r.top + 300)}));
    EXPECT_TRUE(Closed(*tip)) << "the tip stays after the pointer left the button";
  }
}

// The client on an X server of the test's own under a window manager that
// keeps a rectangle of its own to restore a window to (openbox: the corner
// it first mapped it at). A manager that is not installed is skipped.
struct WindowManagerCase {
  const char* program;
  std::vector<std::string> args;
};

class ManagedClientE2ETest : public ClientE2ETest, public ::testing::WithParamInterface<WindowManagerCase> {
 protected:
  void SetUp() override {
    QVE_REQUIRE_TEST_DISPLAY();
    const WindowManagerCase& manager = GetParam();
    if (std::system((std::string("command -v ") + manager.program + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << manager.program << " is not installed";
    }
    ASSERT_FALSE(m_server.Name().empty()) << "Xvfb did not start";
    SetEnv("QVE_TEST_DISPLAY", m_server.Name());
    // Whatever the manager writes of its own settings stays in the test's
    // folder, not in the user's home.
    m_manager = ChildProcess::Start(manager.program, manager.args, {"HOME=" + m_managerHome.path()});
    ASSERT_TRUE(m_manager) << manager.program << " did not start";
    std::unique_ptr<XSession> x = XSession::Open();
    ASSERT_TRUE(x && x->WaitFor([&] { return x->HasWindowManager(); }, 20s))
        << manager.program << " did not take the display";
    x.reset();
    ClientE2ETest::SetUp();
  }
  // The session goes before its server does.
  void TearDown() override {
    ClientE2ETest::TearDown();
    m_x.reset();
    m_manager.reset();
  }

  PrivateXServer m_server;
  TempDir m_managerHome;
  std::unique_ptr<ChildProcess> m_manager;
};

// Restored from maximised, by its caption's button or by the manager, the
// game window is where it is with no manager: where it opened, centred.
TEST_P(ManagedClientE2ETest, TheRestoredGameWindowIsCentredAsWithoutAManager) {
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  std::optional<XWindowId> game = EnterGame(Geometry(launcher));
  ASSERT_TRUE(game);
  // Maximised, the window covers the work area (a manager's panel keeps
  // its own strip).
  const RECT full = m_x->WorkArea();
  ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(*game) == full; }, 5s)) << "the game window opens maximised";
  // Restored, it is where it opened: centred on the screen, inside the
  // work area.
  auto centred = [&] {
    const RECT r = Geometry(*game);
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    return w < full.right - full.left && h < full.bottom - full.top && r.left == (m_screen.cx - w) / 2 &&
           r.top == (m_screen.cy - h) / 2 && r.top >= full.top && r.bottom <= full.bottom;
  };
  auto where = [&] {
    const RECT r = Geometry(*game);
    return "at " + Num(r.left) + "," + Num(r.top) + " " + Num(r.right - r.left) + "x" + Num(r.bottom - r.top);
  };
  struct Restore {
    const char* name;
    std::function<void()> act;
  };
  const Restore restores[] = {
      {"the caption's restore button",
       [&] {
         const RECT r = Geometry(*game);
         ASSERT_TRUE(RunXdotool({"mousemove", Num(r.right - 48), Num(r.top + kCaptionButtonY), "click", "1"}));
         m_x->MovePointer(m_screen.cx / 2, 2);
       }},
      {"the manager's restore",
       [&] { m_x->RequestWmState(*game, 0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
  };
  for (const Restore& restore : restores) {
    SCOPED_TRACE(restore.name);
    restore.act();
    EXPECT_TRUE(m_x->WaitFor(centred, 5s)) << where();
    // Nothing moves it away again.
    std::this_thread::sleep_for(600ms);
    EXPECT_TRUE(centred()) << where();
    Shot(std::string("client_") + GetParam().program + "_restored_" +
         (restore.name[4] == 'c' ? "by_button" : "by_manager"));
    m_x->RequestWmState(*game, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(*game) == full; }, 5s)) << "maximised again";
    std::this_thread::sleep_for(300ms);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ManagedClientE2ETest,
                         ::testing::Values(WindowManagerCase{"openbox", {"--sm-disable"}},
                                           WindowManagerCase{"fluxbox", {}}),
                         [](const ::testing::TestParamInfo<WindowManagerCase>& info) {
                           return std::string(info.param.program);
                         });

// A Wayland desktop that asks every GTK program for Wayland, and has
// XWayland: the client runs through XWayland with nothing set by the user.
class WaylandDesktopClientE2ETest : public ClientE2ETest {
 protected:
  std::vector<std::string> ExtraClientEnvironment() const override {
    return {"GDK_BACKEND=wayland", "WAYLAND_DISPLAY=qve-no-such-compositor", "XDG_SESSION_TYPE=wayland"};
  }
};

TEST_F(WaylandDesktopClientE2ETest, TheClientRunsThroughXWayland) {
  EXPECT_NE(WaitForLauncherWithLoginPage(), 0u);
  EXPECT_TRUE(m_client->Running());
}

// Large text on the desktop (GDK_DPI_SCALE): the login page keeps its own
// layout in the view's fixed area, every control in reach: its links down to
// the last open their pages, its login button enters the maximised game,
// whose page follows the large text.
class LargeTextClientE2ETest : public ClientE2ETest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::vector<std::string> ExtraClientEnvironment() const override {
    return {std::string("GDK_DPI_SCALE=") + GetParam()};
  }
  std::string ShotName(const std::string& what) const { return "client_text_scale_" + std::string(GetParam()) + "_" + what; }
};

TEST_P(LargeTextClientE2ETest, EveryControlOfTheLoginPageIsInReachAndWorks) {
  // The login button is found where it is at the desktop's own scale.
  const XWindowId launcher = WaitForLauncherWithLoginPage();
  ASSERT_NE(launcher, 0u);
  const RECT launcherRect = Geometry(launcher);
  // The picture shows no link under the pointer.
  ASSERT_TRUE(RunXdotool({"mousemove", "0", "0"}));
  std::this_thread::sleep_for(300ms);
  SavePng(m_x->CaptureScreen(launcherRect), ScreenshotPath(ShotName("launcher")));

  const RECT view = LoginView(launcherRect);
  ClickAt(view, kRegisterLink);
  ASSERT_EQ(Opened(1, 10s).size(), 1u) << "the register link did not open its page";
  ClickAt(view, kForgotPasswordLink);
  const std::vector<std::string> opened = Opened(2, 10s);
  ASSERT_EQ(opened.size(), 2u) << "the last link did not open its page";
  EXPECT_EQ(opened[0], HostUrl(m_hosts.userCenter, "/register"));
  EXPECT_EQ(opened[1], HostUrl(m_hosts.userCenter, "/forgot"));

  ASSERT_TRUE(TypeLogin(launcherRect));
  ClickAt(view, kLoginButton);
  std::optional<XWindowId> game = m_x->WaitForTitle(kGameTitle, 20s);
  ASSERT_TRUE(game) << "the login button did not enter the game";
  ASSERT_TRUE(m_demo->WaitForLine("GET 127.0.0.1/game.js", 20s)) << "the game page did not load";
  EXPECT_TRUE(m_x->WaitFor([&] { return Geometry(*game) == RECT{0, 0, m_screen.cx, m_screen.cy}; }, 5s));
  std::this_thread::sleep_for(1s);
  Shot(ShotName("game"));
}

INSTANTIATE_TEST_SUITE_P(Scales, LargeTextClientE2ETest, ::testing::Values("1.25", "1.5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = "Scale";
                           for (const char* c = info.param; *c; ++c) {
                             if (*c != '.') name += *c;
                           }
                           return name;
                         });

}  // namespace

// The game page's reports to the demo platform (demo/www/report.js).
class GameWindowE2ETest : public ClientE2ETest {
 protected:
  // Skips the page's other reports until `what` comes.
  bool Reported(const std::string& what, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      std::optional<std::string> line = m_demo->WaitForLine(kReport, timeout);
      if (!line) return false;
      if (line->substr(std::strlen(kReport)) == what) return true;
    }
    return false;
  }

  // Lets go of X, on which the page reports its viewport and the keys it
  // got since the last X: "1920x1080.down.KeyB,up.KeyB". Keys reach the page
  // in the order they were pressed, so the report covers every key before.
  std::string Snapshot() {
    const std::string keys = std::string(kReport) + "keys.";
    if (!RunXdotool({"key", "x"})) return "no key";
    std::optional<std::string> line;
    while ((line = m_demo->WaitForLine(kReport, 10s)) && line->rfind(keys, 0) != 0) {
    }
    return line ? line->substr(keys.size()) : "no report";
  }

  std::string Viewport() {
    const std::string snapshot = Snapshot();
    return snapshot.substr(0, snapshot.find('.'));
  }

  std::string ScreenViewport() const { return Num(m_screen.cx) + "x" + Num(m_screen.cy); }

  // The view reports its new size a moment after the window took it.
  bool ViewportBecomes(const std::string& size) {
    return m_x->WaitFor([&] { return Viewport() == size; }, 10s);
  }

  bool FullScreenState(XWindowId window) {
    const std::vector<std::string> state = m_x->AtomListProperty(window, "_NET_WM_STATE");
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_FULLSCREEN") != state.end();
  }

  // The caption's rows across the screen.
  PixelImage CaptionStrip() { return m_x->CaptureScreen(RECT{0, 0, m_screen.cx, kGamePageOffset.y}); }

  // Covers the screen with nothing of the window's own chrome: the view
  // at the monitor's size, its page drawn over the caption's rows and to
  // the screen's bottom right corner, the window manager told.
  void ExpectFullScreen(XWindowId game, const PixelImage& caption) {
    EXPECT_TRUE(m_x->WaitFor([&] { return Geometry(game) == RECT{0, 0, m_screen.cx, m_screen.cy}; }, 5s));
    EXPECT_TRUE(ViewportBecomes(ScreenViewport())) << Viewport();
    EXPECT_TRUE(m_x->WaitFor(
        [&] {
          const PixelImage strip = CaptionStrip();
          size_t same = 0;
          for (size_t i = 0; i < strip.pixels.size() && i < caption.pixels.size(); ++i) {
            same += strip.pixels[i] == caption.pixels[i] ? 1 : 0;
          }
          const PixelImage corner = m_x->CaptureScreen(
              RECT{m_screen.cx - 1, m_screen.cy - 1, m_screen.cx, m_screen.cy});
          // The page's sky is never black, the window behind it is.
          return same < caption.pixels.size() / 2 && !corner.Empty() && (corner.At(0, 0) & 0xFFFFFF) != 0;
        },
        5s))
        << "the caption is still shown, or the page does not reach the screen's corner";
    if (m_x->HasWindowManager()) {
      EXPECT_TRUE(m_x->WaitFor([&] { return FullScreenState(game); }, 5s));
    }
  }

  void ExpectBackAt(XWindowId game, const RECT& where, const std::string& viewport) {
    EXPECT_TRUE(m_x->WaitFor([&] { return Geometry(game) == where; }, 5s));
    EXPECT_TRUE(ViewportBecomes(viewport)) << Viewport();
    if (m_x->HasWindowManager()) {
      EXPECT_TRUE(m_x->WaitFor([&] { return !FullScreenState(game); }, 5s));
    }
  }

  void ClickInPage(XWindowId game, POINT inPage, bool fullScreen) {
    const POINT offset = fullScreen ? POINT{0, 0} : kGamePageOffset;
    ClickAt(Geometry(game), POINT{offset.x + inPage.x, offset.y + inPage.y});
  }

  // Logs in and waits for the game window, maximised over the screen.
  std::optional<XWindowId> EnterMaximisedGame() {
    const XWindowId launcher = WaitForLauncherWithLoginPage();
    if (launcher == 0) return std::nullopt;
    std::optional<XWindowId> game = EnterGame(Geometry(launcher));
    if (!game || !m_x->WaitFor([&] { return Geometry(*game) == RECT{0, 0, m_screen.cx, m_screen.cy}; }, 5s)) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(500ms);
    return game;
  }

  static constexpr char kReport[] = "GET 127.0.0.1/api/report/";
  // Where the page starts in the maximised game window: below the caption.
  static constexpr POINT kGamePageOffset{1, kNewRoundY - 20};
};

TEST_F(GameWindowE2ETest, F11AndThePagesRequestCoverTheMonitorAndLeaveTheWindowAsItWas) {
  std::optional<XWindowId> game = EnterMaximisedGame();
  ASSERT_TRUE(game);
  const RECT maximised = Geometry(*game);
  const std::string withCaption = Viewport();
  const PixelImage caption = CaptionStrip();
  ASSERT_NE(withCaption, ScreenViewport()) << "the maximised window shows its caption";

  // F11 and F11 again, F11 and Escape.
  for (const char* leave : {"F11", "Escape"}) {
    SCOPED_TRACE(leave);
    ASSERT_TRUE(RunXdotool({"key", "F11"}));
    ExpectFullScreen(*game, caption);
    std::this_thread::sleep_for(1500ms);
    Shot(std::string("game_full_screen_") + leave);
    ASSERT_TRUE(RunXdotool({"key", leave}));
    ExpectBackAt(*game, maximised, withCaption);
  }

  // The page's own request, on a click, left by the page or by Escape.
  for (const char* leave : {"page", "Escape"}) {
    SCOPED_TRACE(leave);
    ClickInPage(*game, kFullScreenInPage, false);
    EXPECT_TRUE(Reported("fullscreen.1"));
    ExpectFullScreen(*game, caption);
    if (std::strcmp(leave, "page") == 0) {
      ClickInPage(*game, kFullScreenInPage, true);
    } else {
      ASSERT_TRUE(RunXdotool({"key", "Escape"}));
    }
    EXPECT_TRUE(Reported("fullscreen.0"));
    ExpectBackAt(*game, maximised, withCaption);
  }

  // A restored window comes back to its own place and size.
  ASSERT_TRUE(RunXdotool({"mousemove", "300", "18", "click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(m_x->WaitFor([&] { return Geometry(*game).right - Geometry(*game).left < m_screen.cx; }, 5s));
  std::this_thread::sleep_for(600ms);
  const RECT restored = Geometry(*game);
  const std::string restoredViewport = Viewport();
  const PixelImage restoredCaption = CaptionStrip();
  ASSERT_TRUE(RunXdotool({"key", "F11"}));
  ExpectFullScreen(*game, restoredCaption);
  ASSERT_TRUE(RunXdotool({"key", "F11"}));
  ExpectBackAt(*game, restored, restoredViewport);
}

// Every key the client keeps from the page is kept whole: press, repeats
// and release; the others reach it whole, and Ctrl+A reaches a field the
// player types in.
TEST_F(GameWindowE2ETest, ThePageGetsKeysInPairsOrNotAtAll) {
  std::optional<XWindowId> game = EnterMaximisedGame();
  ASSERT_TRUE(game);
  ClickInPage(*game, POINT{600, 400}, false);
  const std::string viewport = Viewport();

  struct Case {
    const char* name;
    std::vector<std::string> xdotool;
    const char* page;  // what the page got
  };
  const Case cases[] = {
      {"Ctrl+R", {"key", "ctrl+r"}, "none"},
      {"Ctrl+F", {"key", "ctrl+f"}, "none"},
      {"Ctrl+A outside a field", {"key", "ctrl+a"}, "none"},
      {"Ctrl+P", {"key", "ctrl+p"}, "none"},
      {"Ctrl+N", {"key", "ctrl+n"}, "none"},
      {"Shift+F10", {"key", "shift+F10"}, "none"},
      {"Alt+Left", {"key", "alt+Left"}, "none"},
      {"Ctrl+M twice", {"key", "ctrl+m", "ctrl+m"}, "none"},
      {"Ctrl+plus, Ctrl+0", {"key", "ctrl+plus", "ctrl+0"}, "none"},
      {"F11, Escape", {"key", "--delay", "500", "F11", "Escape"}, "none"},
      {"Ctrl+R held", {"keydown", "ctrl+r", "sleep", "1", "keyup", "ctrl+r"}, "none"},
      {"Ctrl let go before R", {"keydown", "ctrl", "keydown", "r", "keyup", "ctrl", "keyup", "r"}, "none"},
      {"B", {"key", "b"}, "down.KeyB,up.KeyB"},
      {"R, Ctrl pressed before R is let go",
       {"keydown", "r", "keydown", "ctrl", "keyup", "r", "keyup", "ctrl"}, "down.KeyR,up.KeyR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(RunXdotool(c.xdotool));
    EXPECT_EQ(Snapshot(), viewport + "." + c.page);
  }

  // A key of the page's held down: its press, the display's repeats and
  // its release, in that order.
  ASSERT_TRUE(RunXdotool({"keydown", "b", "sleep", "1", "keyup", "b"}));
  const std::string held = Snapshot();
  EXPECT_EQ(held.rfind(viewport + ".down.KeyB,down.KeyB.repeat,", 0), 0u) << held;
  EXPECT_EQ(held.substr(held.size() - std::strlen(",up.KeyB")), ",up.KeyB") << held;

  ClickInPage(*game, kChatInPage, false);
  std::this_thread::sleep_for(300ms);
  Snapshot();
  ASSERT_TRUE(RunXdotool({"key", "ctrl+a"}));
  EXPECT_EQ(Snapshot(), viewport + ".down.KeyA,up.KeyA") << "Ctrl+A in the chat box";
  ClickInPage(*game, POINT{600, 400}, false);
  std::this_thread::sleep_for(300ms);
  Snapshot();
  ASSERT_TRUE(RunXdotool({"key", "ctrl+a"}));
  EXPECT_EQ(Snapshot(), viewport + ".none") << "Ctrl+A once the chat box lost the focus";
}
