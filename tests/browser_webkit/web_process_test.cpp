// Page processes by window, with WebKit on the test display: a launcher
// owns a login view, popups and game windows, as the client's do. The login
// view and the popups share one page process; a game window (a task-bar
// window of its own) runs in a process of its own, which ends with it, so
// what its page does never reaches the login view.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <fstream>
#include <set>
#include <string>

#include "browser/web_wnd.h"
#include "platform/gtk/popup_opener.h"
#include "platform/gtk/webkit_engine.h"
#include "platform/base/text.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/skin.h"
#include "tests/browser_webkit/evaluate_script.h"
#include "tests/browser_webkit/page_server.h"
#include "tests/browser_webkit/private_browser_home.h"
#include "tests/e2e/gtk_fixture.h"
#include "tests/support/process_held.h"

namespace {

using namespace std::chrono_literals;

// Counts the clicks it gets in its title.
constexpr char kLoginPage[] =
    "<!DOCTYPE html><html><head><title>clicks 0</title></head><body style='height:100vh;margin:0'><script>"
    "var clicks = 0;"
    "document.addEventListener('click', function () { document.title = 'clicks ' + (++clicks); });"
    "</script></body></html>";
constexpr char kGamePage[] = "<!DOCTYPE html><html><head><title>game</title></head><body>game</body></html>";

long ResidentKb(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

class WebProcessTest : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(UsePrivateBrowserHome());
    SetBrowserEngineFactory(CreateWebKitEngine);
    m_server.pages["/login"] = kLoginPage;
    m_server.pages["/game"] = kGamePage;
    ASSERT_TRUE(m_server.ListenAnywhere());
    std::u16string skin;
    ASSERT_TRUE(LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", skin));
    ASSERT_TRUE(m_appSkin.LoadSkinText(skin));
    m_launcher = Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, 0x203040);
  }
  void TearDown() override {
    for (CQVEWebWnd* wnd : {m_game, m_login}) {
      if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    }
    GtkBackendTest::TearDown();
    SetBrowserEngineFactory(nullptr);
  }

  // A web window owned by the launcher on `path`, loaded with the bridge.
  CQVEWebWnd* Open(DWORD exStyle, const std::string& path, int left) {
    CQVEWebWnd* wnd = Build(exStyle, path, left);
    if (wnd) EXPECT_TRUE(Loaded(wnd, path)) << path << " did not load with the bridge";
    return wnd;
  }
  // The same window, created; its page may still be on its way.
  CQVEWebWnd* Build(DWORD exStyle, const std::string& path, int left) {
    std::u16string frame;
    EXPECT_TRUE(LoadResourceText(ResourceId::kGameFrame, u"RCSMLWEB", frame));
    auto* wnd = new CQVEWebWnd;
    EXPECT_TRUE(wnd->GetWndBase().LoadFrame(frame, &m_appSkin));
    ScriptAccessPolicy access;
    access.AllowHost(Utf8ToUtf16("127.0.0.1:" + std::to_string(m_server.Port())));
    wnd->GetHost().SetScriptAccess(access);
    wnd->SetUrl(m_server.Url(path));
    if (!wnd->CreateEx(exStyle, u"QveWebProcessTest", u"web", WS_POPUP | WS_VISIBLE, left, 100, 600, 500, m_launcher,
                       nullptr)) {
      ADD_FAILURE() << "the window did not open";
      return nullptr;
    }
    return wnd;
  }
  bool Loaded(CQVEWebWnd* wnd, const std::string& path) {
    const std::u16string url = m_server.Url(path);
    return WaitUntil(
        [&] {
          const char* shown = View(wnd) ? webkit_web_view_get_uri(View(wnd)) : nullptr;
          return shown && Utf8ToUtf16(shown) == url && Eval(wnd, "typeof qvewin") == "object";
        },
        20s);
  }
  CQVEWebWnd* OpenLogin() { return Open(WS_EX_TOOLWINDOW, "/login", 100); }
  CQVEWebWnd* OpenGame() { return Open(WS_EX_APPWINDOW, "/game", 800); }

  // The page processes started since `before`: the one a new window took.
  static std::set<long> Added(const std::set<long>& before) {
    std::set<long> added;
    for (long pid : WebProcessIds()) {
      if (!before.count(pid)) added.insert(pid);
    }
    return added;
  }

  static WebKitWebView* View(CQVEWebWnd* wnd) {
    CBrowserControl* browser = wnd->GetHost().GetBrowser();
    HWND inner = browser ? GetWindow(browser->GetControlWindow(), GW_CHILD) : nullptr;
    return inner ? WEBKIT_WEB_VIEW(GetWindowNativeWidget(inner)) : nullptr;
  }
  std::string Eval(CQVEWebWnd* wnd, const std::string& script) {
    return EvaluateScript(View(wnd), script,
                          [this](const std::function<bool()>& ready) { return WaitUntil(ready, 20s); });
  }

  // A real click into the login view, and its page's count of clicks once
  // it has taken it in.
  bool LoginTakesAClick(int count) {
    SetForegroundWindow(m_login->GetSafeHwnd());
    RECT r{};
    m_login->GetHost().GetWindowRect(&r);
    m_x->MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    m_x->PressButton(1);
    m_x->ReleaseButton(1);
    m_x->Flush();
    const std::string want = "clicks " + std::to_string(count);
    return WaitUntil(
        [&] {
          const char* title = webkit_web_view_get_title(View(m_login));
          return title && title == want;
        },
        10s);
  }

  PageServer m_server;
  CQVESkin m_appSkin;
  HWND m_launcher = nullptr;
  CQVEWebWnd* m_login = nullptr;
  CQVEWebWnd* m_game = nullptr;
};

TEST_F(WebProcessTest, PopupsShareTheLoginViewsProcessAndEachGameWindowHasItsOwn) {
  m_login = OpenLogin();
  ASSERT_TRUE(m_login);
  const std::set<long> login = WebProcessIds();
  ASSERT_EQ(login.size(), 1u);

  CQVEWebWnd* popup = Open(0, "/game", 800);
  ASSERT_TRUE(popup);
  EXPECT_EQ(WebProcessIds(), login) << "the popup runs in the login view's process";
  popup->DestroyWindow();
  Pump();

  m_game = OpenGame();
  ASSERT_TRUE(m_game);
  const std::set<long> game = Added(login);
  EXPECT_EQ(game.size(), 1u) << "the game window has a process of its own";
  CQVEWebWnd* second = Open(WS_EX_APPWINDOW, "/game", 900);
  ASSERT_TRUE(second);
  EXPECT_EQ(Added(login).size(), 2u) << "so does a second game window";
  second->DestroyWindow();
  EXPECT_TRUE(WaitUntil([&] { return Added(login) == game; }, 10s)) << "which ends with its window";

  const std::string cookie =
      Eval(m_game, "document.cookie = 'login=' + Math.random() + '; max-age=3600; path=/'; document.cookie");
  EXPECT_EQ(Eval(m_login, "document.cookie"), cookie) << "one store for all of them";
  const std::string kept = Eval(m_game, "localStorage.kept = String(Math.random()); localStorage.kept");
  // Another process's write reaches a page's storage a moment later, as
  // between a browser's tabs.
  EXPECT_TRUE(WaitUntil([&] { return Eval(m_login, "String(localStorage.kept)") == kept; }, 10s));
}

// A page's own popup is built in its opener's process, here a game page's,
// though the popup window belongs with the launcher's: it is counted with
// its opener, so the opener's window closing leaves the process running
// for the popup, which ends it in turn.
TEST_F(WebProcessTest, APagesOwnPopupKeepsItsOpenersProcessWhenTheOpenerCloses) {
  m_login = OpenLogin();
  ASSERT_TRUE(m_login);
  const std::set<long> login = WebProcessIds();
  m_game = OpenGame();
  ASSERT_TRUE(m_game);
  const std::set<long> game = Added(login);
  ASSERT_EQ(game.size(), 1u);

  // As while the host answers the game page's window.open; WebKit would
  // then load the requested page into the view, the host does so here.
  CPopupOpener::Instance().Begin(View(m_game));
  CQVEWebWnd* popup = Build(0, "/login", 400);
  WebKitWebView* built = CPopupOpener::Instance().End();
  ASSERT_TRUE(popup);
  EXPECT_EQ(built, View(popup));
  popup->GetHost().NavigateTo(m_server.Url("/login"), 0);
  ASSERT_TRUE(Loaded(popup, "/login"));
  EXPECT_EQ(WebProcessIds().size(), 2u) << "no process of its own";
  EXPECT_EQ(Added(login), game) << "the popup runs in its opener's process";

  m_game->DestroyWindow();
  m_game = nullptr;
  Pump();
  EXPECT_EQ(Eval(popup, "String(1 + 1)"), "2") << "the popup's process ended with its opener";
  EXPECT_EQ(Added(login), game);
  popup->DestroyWindow();
  EXPECT_TRUE(WaitUntil([&] { return Added(login).empty(); }, 10s)) << "the process outlived its last view";
  EXPECT_EQ(Eval(m_login, "String(1 + 1)"), "2");
}

// What a game page does to its own process: after its window closed the
// process is gone, and the login view answers clicks meanwhile and after.
TEST_F(WebProcessTest, AHostileGamePageEndsWithItsWindowAndTheLoginViewAnswers) {
  struct Case {
    const char* what;
    const char* script;  // started in the game page; answers before it takes hold
    const char* answer;
    long leastKb;  // what the game's process holds meanwhile
  };
  const Case cases[] = {
      {"an endless loop", "setTimeout(function () { for (;;) {} }, 0); 'looping'", "looping", 0},
      {"1 GB touched",
       "window.hog = new Uint8Array(1 << 30); for (var i = 0; i < hog.length; i += 4096) hog[i] = 1; 'touched'",
       "touched", 1L << 20},
  };
  m_login = OpenLogin();
  ASSERT_TRUE(m_login);
  const std::set<long> login = WebProcessIds();
  int clicks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_game = OpenGame();
    ASSERT_TRUE(m_game);
    const std::set<long> game = Added(login);
    ASSERT_EQ(game.size(), 1u);
    const long pid = *game.begin();
    EXPECT_EQ(Eval(m_game, c.script), c.answer);
    EXPECT_GE(ResidentKb(pid), c.leastKb);
    ASSERT_TRUE(LoginTakesAClick(++clicks)) << "the login view answers while the game page runs";

    m_game->DestroyWindow();
    m_game = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0; }, 10s))
        << "the game's page process outlived its window";
    EXPECT_EQ(WebProcessIds(), login);
    EXPECT_TRUE(LoginTakesAClick(++clicks)) << "the login view answers after the close";
  }
}

// A killed page process of a game window leaves the login view's page as
// it was, while the game page comes back by itself.
TEST_F(WebProcessTest, AKilledGameProcessLeavesTheLoginViewAlone) {
  m_login = OpenLogin();
  ASSERT_TRUE(m_login);
  const std::set<long> login = WebProcessIds();
  ASSERT_EQ(Eval(m_login, "window.mark = 'kept'; window.mark"), "kept");
  m_game = OpenGame();
  ASSERT_TRUE(m_game);
  const std::set<long> game = Added(login);
  ASSERT_EQ(game.size(), 1u);
  Eval(m_game, "document.title = 'before'");
  kill(static_cast<pid_t>(*game.begin()), SIGKILL);
  EXPECT_TRUE(WaitUntil(
      [&] {
        const char* title = webkit_web_view_get_title(View(m_game));
        return title && std::string(title) == "game";
      },
      20s))
      << "the game page is back";
  EXPECT_EQ(Eval(m_login, "window.mark"), "kept") << "the login view's page was not touched";
  EXPECT_TRUE(LoginTakesAClick(1));
}

}  // namespace
