// The application object: start-up and its failures, the exit, and the
// three methods page script calls as "qveweb".
#include <cstdio>
#include <fstream>

#include "client_fixture.h"
#include "services/resources.h"

namespace {

// The program's resources with one entry replaced (or, with no data,
// left out).
class PatchedResources {
 public:
  // Copies the program's entries and changes those that match both type and number. The
  // replacement text is not copied, so `data` must outlive the object, as the string literals used
  // here do. Its size leaves out the terminating zero.
  PatchedResources(const char* type, int number, const char* data) {
    const ResourceTable& program = ProgramResources();
    for (std::size_t i = 0; i < program.count; ++i) {
      ResourceEntry entry = program.entries[i];
      // The std::string makes this compare the characters of the type names, not their addresses.
      if (entry.number == number && std::string(entry.type) == type) {
        if (!data) continue;
        entry.data = reinterpret_cast<const unsigned char*>(data);
        entry.size = std::char_traits<char>::length(data);
      }
      m_entries.push_back(entry);
    }
    // The table points into m_entries, so it is built after the last push_back, which could still
    // move the array.
    m_table = ResourceTable{m_entries.data(), m_entries.size()};
  }
  const ResourceTable& Table() const { return m_table; }

 private:
  std::vector<ResourceEntry> m_entries;
  ResourceTable m_table{};
};

TEST_F(ClientTest, StartUpMakesTheHiddenCentredLauncherTheMainWindowWithItsLoginView) {
  // Stops before the engines run, so the checks see the state that InitInstance leaves. The
  // launcher is shown once the login page has been loaded, as the tests with a full Start expect.
  Start(false);
  EXPECT_EQ(app->m_pMainWnd, launcher);
  EXPECT_EQ(launcher->WebWindowMode, kLauncherMode);
  EXPECT_EQ(launcher->GetWindowText(), u"星海远征");
  EXPECT_FALSE(launcher->IsWindowVisible());
  // The window is 760 by 460 with margins of 580 and 310 on both sides, so it is centred on 1920
  // by 1080. Centring on the work area, 1040 high, would put its top at 290.
  EXPECT_EQ(WindowRect(*launcher), (RECT{580, 310, 1340, 770}));
  // The mask drops the low 16 bits of the style, so they do not affect the comparison.
  EXPECT_EQ(launcher->GetStyle() & 0xFFFF0000u, CQVEWebWndEx::kLauncherStyle | 0x000B0000u);
  EXPECT_TRUE(CQVEWndManage::Instance().IsRegistered(launcher));

  // The login view covers the right 416 pixels of the login area 4000 and
  // is owned by the launcher.
  CQVELogIEWnd* view = launcher->m_loginView;
  EXPECT_EQ(WindowRect(*view), (RECT{924, 450, 1340, 770}));
  EXPECT_EQ(GetWindow(*view, GW_OWNER), launcher->GetSafeHwnd());
  EXPECT_TRUE(view->GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_EQ(view->GetHost().InitialUrl, kLoginUrl);
  CTestBrowserEngine* engine = LoginEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->HostUiFlags() & DOCHOSTUIFLAG_SCROLL_NO);
  // Its page keeps the size of the view's fixed area at any text scale.
  EXPECT_FALSE(engine->HostUiFlags() & DOCHOSTUIFLAG_DPI_AWARE);
  // The launcher's frame has no container: it holds no browser.
  EXPECT_EQ(launcher->GetHost().GetSafeHwnd(), nullptr);
}

TEST_F(ClientTest, BrokenOrMissingResourcesEndTheStartWithoutAWindow) {
  // Each case breaks or leaves out one resource and keeps the others, so a start that fails does
  // so because of that entry.
  const PatchedResources cases[] = {
      {"RCXMLWEBSKIN", 140, "<QVESkin><SkinElements"},
      {"RCXMLWEBSKIN", 140, nullptr},
      {"RCXML", 136, "not a menu skin <"},
      {"RCXML", 136, nullptr},
      {"RCXML", 153, nullptr},
      {"RCXML", 159, nullptr},
  };
  for (const PatchedResources& resources : cases) {
    // A separate application object for each case. The fixture's own one is not started here, so
    // `started` stays false and its destructor skips ExitInstance.
    CQVEBrowserApp broken(resources.Table());
    EXPECT_FALSE(broken.InitInstance());
    EXPECT_EQ(broken.m_pMainWnd, nullptr);
    EXPECT_EQ(broken.m_launcher, nullptr);
    // Handles the messages still queued, so that the next check sees the windows that really
    // remain.
    screen->ProcessPending();
    EXPECT_TRUE(screen->Stacking().empty()) << "no window is left";
    // A failed start ends the run with a failure code.
    EXPECT_NE(broken.ExitInstance(), 0);
  }
}

TEST_F(ClientTest, ClosingTheLauncherTakesItsWindowsAlongAndTheFinishLineIsLast) {
  char path[] = "/tmp/qve-client-log-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Set before Start, so that the log of the whole session, from its first line, goes to the
  // temporary file.
  setenv("QVE_LOG", path, 1);
  Start();
  ASSERT_TRUE(app->openGameWnd(800, 600, u"game", kGameUrl));
  Settle();
  // Handles are saved now, because the window objects cannot be asked once the launcher has
  // closed.
  const HWND game = launcher->m_gameWnd->GetSafeHwnd();
  const HWND view = launcher->m_loginView->GetSafeHwnd();

  launcher->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  // The launcher object deleted itself with its window.
  launcher = nullptr;
  // Settle cannot be used from here on: it reaches the engines through `launcher`, which is now
  // null.
  screen->ProcessPending();
  EXPECT_FALSE(IsWindow(game));
  EXPECT_FALSE(IsWindow(view));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop ends";

  // Called here rather than by the fixture, since the log must be complete before it is read.
  // Clearing `started` then keeps the destructor from ending the application twice.
  EXPECT_EQ(app->ExitInstance(), 0);
  started = false;
  unsetenv("QVE_LOG");
  std::ifstream log(path);
  std::string line, last;
  int lines = 0;
  while (std::getline(log, line)) {
    // Skips blank lines, also those of a file with CR LF line ends, where getline leaves a lone
    // "\r". Otherwise such a line could become `last`.
    if (line.find_first_not_of("\r") == std::string::npos) continue;
    last = line;
    ++lines;
  }
  std::remove(path);
  EXPECT_GE(lines, 4);
  EXPECT_NE(last.find("<<<<<<<<<<<< SESSION FINISH: DBG_LEVEL:31 <<<<<<<<<<<<"), std::string::npos) << last;
}

TEST_F(ClientTest, PageScriptSeesTheApplicationAsQveweb) {
  Start();
  const ScriptCallReply reply = LoginEngine()->PageCall(u"qveweb", u"openGameWnd",
                                                        "[0,0,\"星海远征 - a\",\"" + Utf8(PortalUrl(u"/xhyz/game/")) + "\"]");
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(reply.json, "true");
  // Checked without Settle: the game window must exist as soon as the script call returns.
  ASSERT_NE(launcher->m_gameWnd, nullptr);
  EXPECT_EQ(launcher->m_gameWnd->GetWindowText(), u"星海远征 - a");
}

TEST_F(ClientTest, OpenGameWndHidesAndDisablesTheLauncherAndOpensAMaximisedGameWindow) {
  Start();
  ASSERT_TRUE(LauncherShownAndEnabled());
  ASSERT_TRUE(app->openGameWnd(0, 0, u"星海远征 - a", kGameUrl));
  Settle();
  EXPECT_FALSE(launcher->IsWindowVisible());
  EXPECT_FALSE(launcher->m_loginView->IsWindowVisible());
  EXPECT_FALSE(launcher->IsWindowEnabled());
  EXPECT_FALSE(launcher->m_loginView->IsWindowEnabled());

  CQVEWebWndEx* game = launcher->m_gameWnd;
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->WebWindowMode, kGameMode);
  EXPECT_TRUE(game->IsWindowVisible());
  EXPECT_TRUE(game->IsZoomed());
  EXPECT_EQ(WindowRect(*game), (RECT{0, 0, 1920, 1040})) << "the work area";
  EXPECT_TRUE(game->GetExStyle() & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(*game, GW_OWNER), launcher->GetSafeHwnd());
  EXPECT_EQ(GameEngine()->CurrentUrl(), kGameUrl);
  EXPECT_TRUE(GameEngine()->HostUiFlags() & DOCHOSTUIFLAG_SCROLL_NO);
  EXPECT_TRUE(GameEngine()->HostUiFlags() & DOCHOSTUIFLAG_DPI_AWARE) << "the game follows the text scale";

  // Called again while the launcher is hidden and disabled: still a window.
  EXPECT_TRUE(app->openGameWnd(0, 0, u"again", kGameUrl));
}

// Without Start there is no launcher for the methods to work on.
TEST_F(ClientTest, PageMethodsAnswerFalseOrTrueWithoutALauncher) {
  EXPECT_FALSE(app->openGameWnd(800, 600, u"t", kGameUrl));
  EXPECT_FALSE(app->openQQLogWnd(520, 400, u"t", kSocialUrl));
  EXPECT_TRUE(app->refreshLogInWnd());
}

TEST_F(ClientTest, RefreshLogInWndWithoutAGameWindowReloadsAndShowsTheLauncher) {
  Start();
  // Puts the launcher by hand into the state that an open game window leaves it in, hidden and
  // disabled, but with no game window to close.
  launcher->ShowWithLoginView(SW_HIDE);
  launcher->EnableWithLoginView(FALSE);
  const int refreshes = LoginEngine()->RefreshRequests();
  EXPECT_TRUE(app->refreshLogInWnd());
  EXPECT_EQ(LoginEngine()->RefreshRequests(), refreshes + 1);
  EXPECT_TRUE(LauncherShownAndEnabled());
  EXPECT_EQ(GetActiveWindow(), launcher->GetSafeHwnd());
}

TEST_F(ClientTest, RefreshLogInWndClosesThePopupAndReenablesTheLauncher) {
  Start();
  // The popup is kept in m_gameWnd like a game window, so GameEngine() below reaches the popup's
  // page.
  ASSERT_TRUE(app->openQQLogWnd(520, 400, u"QQ 登录", kSocialUrl));
  Settle();
  const HWND popup = launcher->m_gameWnd->GetSafeHwnd();
  ASSERT_FALSE(launcher->IsWindowEnabled());
  const int refreshes = LoginEngine()->RefreshRequests();

  // The provider sends the popup back to the platform, whose page tells
  // the program that the login was granted.
  GameEngine()->PageNavigate(PortalUrl(u"/social/done"));
  Settle();
  const ScriptCallReply reply = GameEngine()->PageCall(u"qveweb", u"refreshLogInWnd", "[]");
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(reply.json, "true");
  // Right after the call the popup need just be out of sight. Its destruction is checked after
  // another Settle, which handles the messages that the call left behind.
  EXPECT_FALSE(IsWindowVisible(popup));
  Settle();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(launcher->m_gameWnd, nullptr);
  EXPECT_EQ(LoginEngine()->RefreshRequests(), refreshes + 1);
  EXPECT_TRUE(LauncherShownAndEnabled());
}

TEST_F(ClientTest, RefreshLogInWndClosesTheGameWindowAndBringsTheLauncherBack) {
  Start();
  ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
  Settle();
  const HWND game = launcher->m_gameWnd->GetSafeHwnd();
  // Called directly on the application instead of from a page; the game window is again given a
  // Settle to go away.
  EXPECT_TRUE(app->refreshLogInWnd());
  Settle();
  EXPECT_FALSE(IsWindow(game));
  EXPECT_TRUE(LauncherShownAndEnabled());
}

}  // namespace
