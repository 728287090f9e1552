// A web window on WebKitGTK: page script's alert and confirm and
// qvewin.showMessageDialog show the skinned message box over the window
// whose page asked and get the pressed button back synchronously; clearing
// the engine's caches keeps the page's cookies; windows opened and closed
// and a page reloaded many times leave nothing behind.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "browser/page_view.h"
#include "browser/web_wnd.h"
#include "components/component.h"
#include "frame/wnd_base.h"
#include "platform/gtk/webkit_engine.h"
#include "platform/base/text.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "tests/browser_webkit/browser_tree.h"
#include "tests/browser_webkit/evaluate_script.h"
#include "tests/browser_webkit/installed_error_page.h"
#include "tests/browser_webkit/page_server.h"
#include "tests/e2e/gtk_fixture.h"
#include "tests/support/faulty_server.h"
#include "tests/support/memory_trend.h"
#include "tests/support/process_held.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// What the box driver saw of each box it answered.
struct SeenBox {
  HWND owner = nullptr;
  bool ownerEnabled = true;
  bool pageTakesInput = true;
  bool transientForOwner = false;
  std::u16string caption;
  std::u16string text;
};

// The page's view inside the window `hwnd`, found among its children.
GtkWidget* NativeWidgetIn(HWND hwnd) {
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (void* widget = GetWindowNativeWidget(child)) return static_cast<GtkWidget*>(widget);
    if (GtkWidget* deeper = NativeWidgetIn(child)) return deeper;
  }
  return nullptr;
}

std::deque<int> g_answers;
std::vector<SeenBox> g_seen;

// Answers the message box in front with the next queued answer, as the
// user's click on that button would.
void AnswerBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = GetActiveWindow();
  CQVEWndBase* base = box ? GetWndBase(box) : nullptr;
  if (!base || !base->FindComponent(0xE002) || g_answers.empty()) return;
  HWND owner = GetWindow(box, GW_OWNER);
  GtkWidget* page = NativeWidgetIn(owner);
  GtkWidget* ownerWindow = page ? gtk_widget_get_toplevel(page) : nullptr;
  // The box is the owner's one shown transient window.
  bool transient = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l; l = l->next) {
    GtkWindow* window = GTK_WINDOW(l->data);
    transient |= ownerWindow && gtk_window_get_transient_for(window) == GTK_WINDOW(ownerWindow) &&
                 gtk_widget_get_mapped(GTK_WIDGET(window));
  }
  g_list_free(windows);
  g_seen.push_back(SeenBox{owner, IsWindowEnabled(owner) != FALSE, page && gtk_widget_is_sensitive(page),
                           transient, base->FindComponent(kIdTitleLabel)->m_text, base->FindComponent(0xE002)->m_text});
  PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(g_answers.front()), 0);
  g_answers.pop_front();
}

// A web window that keeps the answer of the last box its page had.
class AnswerKeepingWebWnd : public CQVEWebWnd {
 public:
  static int& LastAnswer() {
    static int answer = 0;
    return answer;
  }
  int ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) override {
    LastAnswer() = CQVEWebWnd::ShowMessage(owner, text, caption, type);
    return LastAnswer();
  }
};

// How a test closes the window under a box: a real click on its caption's
// close button, or the window manager's close message.
enum class CloseBy { kButton, kManager };
XSession* g_closer = nullptr;
CloseBy g_closeBy = CloseBy::kButton;
int g_closes = 0;

void CloseUnderBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = GetActiveWindow();
  CQVEWndBase* base = box ? GetWndBase(box) : nullptr;
  if (!base || !base->FindComponent(0xE002) || !g_closer) return;
  // A box the close left up is answered after a while, so that the test
  // fails on the answer instead of waiting for ever.
  if (g_closes > 0) {
    if (++g_closes > 30) PostMessageW(box, WM_COMMAND, IDOK, 0);
    return;
  }
  ++g_closes;
  HWND owner = GetWindow(box, GW_OWNER);
  RECT r{};
  GetWindowRect(owner, &r);
  if (g_closeBy == CloseBy::kButton) {
    g_closer->MovePointer(r.right - 16, r.top + 16);
    g_closer->PressButton(1);
    g_closer->ReleaseButton(1);
  } else {
    for (XWindowId window : g_closer->FindByTitle("web")) g_closer->RequestClose(window);
  }
  g_closer->Flush();
}

// The entries of the engine's disk cache: the files in its record folders.
int CacheRecords(const fs::path& folder) {
  int n = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    n += it->is_regular_file(error) && path.find("/Records/") != std::string::npos ? 1 : 0;
  }
  return n;
}

class WebWndWebKitTest : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The browser's cookies and cache stay out of the home. The web context
    // is made once per process, so its folders live as long as the process
    // (unless another suite of the process chose them first).
    if (!std::getenv("XDG_CACHE_HOME")) {
      char pattern[] = "/tmp/qve-webwnd-test-XXXXXX";
      ASSERT_TRUE(mkdtemp(pattern));
      PrivateRoot() = pattern;
      setenv("XDG_DATA_HOME", (PrivateRoot() + "/data").c_str(), 1);
      setenv("XDG_CACHE_HOME", (PrivateRoot() + "/cache").c_str(), 1);
    }
    SetBrowserEngineFactory(CreateWebKitEngine);
    ASSERT_TRUE(m_server.ListenAnywhere());
    std::u16string skin;
    ASSERT_TRUE(LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", skin));
    ASSERT_TRUE(m_appSkin.LoadSkinText(skin));
    ASSERT_NO_FATAL_FAILURE(NewWindow());
    g_answers.clear();
    g_seen.clear();
  }
  // A window of its own (it deletes itself when destroyed) for the next Open.
  void NewWindow(CQVEWebWnd* wnd = new AnswerKeepingWebWnd) {
    std::u16string frame;
    ASSERT_TRUE(LoadResourceText(ResourceId::kGameFrame, u"RCSMLWEB", frame));
    m_wnd = wnd;
    ASSERT_TRUE(m_wnd->GetWndBase().LoadFrame(frame, &m_appSkin));
    ScriptAccessPolicy access;
    access.AllowHost(Utf8ToUtf16("127.0.0.1:" + std::to_string(m_server.Port())));
    m_wnd->GetHost().SetScriptAccess(access);
  }
  void TearDown() override {
    if (m_timer) KillTimer(nullptr, m_timer);
    if (m_wnd && m_wnd->GetSafeHwnd()) m_wnd->DestroyWindow();
    GtkBackendTest::TearDown();
    SetBrowserEngineFactory(nullptr);
  }

  // The folders go when the suite is done: exit handlers were seen not to
  // run at the end of these processes.
  static void TearDownTestSuite() {
    if (PrivateRoot().empty()) return;
    std::error_code ignored;
    fs::remove_all(PrivateRoot(), ignored);
  }
  static std::string& PrivateRoot() {
    static std::string root;
    return root;
  }

  // A page of the platform has the program's objects once it is shown;
  // another page never does.
  bool Open(const std::string& path, bool platformPage = true) {
    const std::u16string url = m_server.Url(path);
    m_wnd->SetUrl(url);
    if (!m_wnd->CreateEx(0, u"QveWebWndTest", u"web", WS_POPUP | WS_VISIBLE, 100, 100, 900, 650, nullptr,
                        nullptr)) {
      return false;
    }
    return WaitUntil(
        [&] {
          const char* shown = View() ? webkit_web_view_get_uri(View()) : nullptr;
          // The bridge defines the program's objects once the document asks.
          return shown && Utf8ToUtf16(shown) == url && m_wnd->GetHost().CurrentUrl == url &&
                 Eval("typeof qvewin") == (platformPage ? "object" : "undefined");
        },
        10s);
  }

  WebKitWebView* View() {
    HWND server = FindInner(m_wnd->GetHost().GetBrowser() ? m_wnd->GetHost().GetBrowser()->GetControlWindow() : nullptr);
    return server ? WEBKIT_WEB_VIEW(GetWindowNativeWidget(server)) : nullptr;
  }
  static HWND FindInner(HWND control) { return control ? GetWindow(control, GW_CHILD) : nullptr; }

  std::string Eval(const std::string& script) {
    return EvaluateScript(View(), script,
                          [this](const std::function<bool()>& ready) { return WaitUntil(ready, 20s); });
  }

  PageServer m_server;
  CQVESkin m_appSkin;
  CQVEWebWnd* m_wnd = nullptr;
  UINT_PTR m_timer = 0;
};

TEST_F(WebWndWebKitTest, PageBoxesAreSkinnedModalOverTheWindowAndAnswerSynchronously) {
  m_server.pages["/page"] = "<!DOCTYPE html><html><head><title>p</title></head><body></body></html>";
  ASSERT_TRUE(Open("/page"));
  g_answers = {IDOK, IDNO, IDOK, IDCANCEL};
  m_timer = SetTimer(nullptr, 0, 100, AnswerBox);
  const std::string answers = Eval(
      "(function () { var r = [];"
      " r.push(String(confirm('继续吗？')));"
      " r.push(String(qvewin.showMessageDialog('开始新的一局吗？', '星海远征', 0x24)));"
      " alert('提示'); r.push('after alert');"
      " r.push(String(confirm('再次确认？')));"
      " return r.join(','); })()");
  EXPECT_EQ(answers, "true,7,after alert,false");
  ASSERT_EQ(g_seen.size(), 4u);
  for (const SeenBox& box : g_seen) {
    EXPECT_EQ(box.owner, m_wnd->GetSafeHwnd()) << "owned by the window whose page asked";
    EXPECT_FALSE(box.ownerEnabled) << "which is disabled while the box runs";
    EXPECT_FALSE(box.pageTakesInput) << "its page included";
    EXPECT_TRUE(box.transientForOwner) << "the box stays above it";
  }
  EXPECT_EQ(g_seen[1].caption, u"星海远征");
  EXPECT_EQ(g_seen[0].caption, kBrowserMessageCaption);
  EXPECT_TRUE(m_wnd->IsWindowEnabled());
  EXPECT_TRUE(gtk_widget_is_sensitive(GTK_WIDGET(View())));
  EXPECT_EQ(Eval("String(6 * 7)"), "42") << "the page runs on";
}

// A platform that answers badly, through one stand-in server: a server
// error, bytes that are no HTTP, a connection closed or reset before a
// reply, no answer at all. Each load shows the error page with its
// reconnect button; once the server is healthy the button brings the page,
// which then stays however long it is open.
TEST_F(WebWndWebKitTest, EveryFailedLoadShowsTheErrorPageWhoseButtonReconnectsOnceTheServerIsBack) {
  InstallErrorPage();
  FaultyServer platform;
  ASSERT_TRUE(platform.ListenAnywhere());
  const std::string page = "<!DOCTYPE html><html><head><title>back</title></head><body>back</body></html>";
  m_server.pages["/start"] = "<!DOCTYPE html><html><head><title>start</title></head><body></body></html>";
  ScriptAccessPolicy access;
  access.AllowHost(Utf8ToUtf16("127.0.0.1:" + std::to_string(m_server.Port())));
  access.AllowHost(Utf8ToUtf16(platform.Url("").substr(7)));
  access.AllowUrl(ErrorPageUrl());
  CQVEHtmlHostWnd& host = m_wnd->GetHost();
  host.SetScriptAccess(access);
  ASSERT_TRUE(Open("/start"));
  EXPECT_EQ(host.GetLoadDeadline(), kDefaultLoadDeadlineMs) << "no settings file beside the tests";
  host.SetLoadDeadline(1500);
  const auto title = [&] {
    const char* shown = webkit_web_view_get_title(View());
    return std::string(shown ? shown : "");
  };

  using Answer = FaultyServer::Answer;
  const struct {
    Answer answer;
    const char* name;
  } cases[] = {
      {Answer::ServerError, "HTTP 500"}, {Answer::NotHttp, "no HTTP"},  {Answer::Closed, "closed"},
      {Answer::Reset, "reset"},          {Answer::Silent, "no answer"},
  };
  std::u16string url;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    url = Utf8ToUtf16(platform.Url("/login?case=" + std::to_string(++n)));
    platform.Serve("/login", c.answer, page);
    m_wnd->NavigateTo(url);
    ASSERT_TRUE(WaitUntil([&] { return host.CurrentUrl == ErrorPageUrl(); }, 10s)) << Utf16ToUtf8(host.CurrentUrl);
    EXPECT_EQ(host.RetryUrl, url);
    ASSERT_TRUE(WaitUntil([&] { return Eval("typeof qvewin + ' ' + typeof document.getElementById('retry')") ==
                                       "object object"; },
                          10s))
        << "the error page with its reconnect button";
    platform.Serve("/login", Answer::Healthy);
    // The click comes after the script's answer: the page goes with it.
    Eval("setTimeout(function () { document.getElementById('retry').click(); }, 0); 'clicked'");
    EXPECT_TRUE(WaitUntil([&] { return host.CurrentUrl == url && title() == "back"; }, 10s))
        << Utf16ToUtf8(host.CurrentUrl) << " titled " << title();
  }
  EXPECT_FALSE(WaitUntil([&] { return host.CurrentUrl != url; }, 2500ms)) << "an answered page outlives the deadline";
}

// A page of another origin than the platform's: its boxes say where they
// come from, and the third box it opens within seconds is answered at once
// (confirm false) and never shown.
TEST_F(WebWndWebKitTest, AnotherOriginsBoxesNameItAndItsThirdBoxInARowIsAnsweredUnseen) {
  m_server.pages["/page"] = "<!DOCTYPE html><html><head><title>p</title></head><body></body></html>";
  ScriptAccessPolicy platformElsewhere;
  platformElsewhere.AllowHost(u"platform.invalid");
  m_wnd->GetHost().SetScriptAccess(platformElsewhere);
  ASSERT_TRUE(Open("/page", false));
  g_answers = {IDOK, IDOK, IDOK, IDOK};
  m_timer = SetTimer(nullptr, 0, 100, AnswerBox);
  const std::string answers = Eval(
      "(function () { var r = [];"
      " r.push(String(confirm('请重新输入密码')));"
      " alert('二'); r.push('after alert');"
      " r.push(String(confirm('三')));"
      " alert('四'); r.push('after alert');"
      " return r.join(','); })()");
  EXPECT_EQ(answers, "true,after alert,false,after alert");
  ASSERT_EQ(g_seen.size(), 2u) << "only the first two boxes were shown";
  const std::u16string origin = u"http://127.0.0.1:" + Utf8ToUtf16(std::to_string(m_server.Port()));
  EXPECT_EQ(g_seen[0].text, origin + u" 上的网页显示：\n请重新输入密码");
  EXPECT_EQ(g_seen[1].text, origin + u" 上的网页显示：\n二");
  EXPECT_EQ(g_seen[0].caption, kBrowserMessageCaption);
}

// While a page's box is up the window still closes by its caption's button
// and by the window manager: the box ends with cancel, then the window goes.
TEST_F(WebWndWebKitTest, TheCloseButtonAndTheManagersCloseWorkWhileABoxIsUp) {
  m_server.pages["/page"] = "<!DOCTYPE html><html><head><title>p</title></head><body></body></html>";
  g_closer = m_x.get();
  for (CloseBy by : {CloseBy::kButton, CloseBy::kManager}) {
    SCOPED_TRACE(by == CloseBy::kButton ? "the close button" : "the manager's close");
    if (!m_wnd) {
      ASSERT_NO_FATAL_FAILURE(NewWindow());
    }
    ASSERT_TRUE(Open("/page"));
    const HWND hwnd = m_wnd->GetSafeHwnd();
    g_closeBy = by;
    g_closes = 0;
    AnswerKeepingWebWnd::LastAnswer() = 0;
    m_timer = SetTimer(nullptr, 0, 100, CloseUnderBox);
    EXPECT_EQ(Eval("setTimeout(function () { confirm('继续吗？'); }, 0); 'asked'"), "asked");
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hwnd); }, 10s)) << "the window is still open";
    KillTimer(nullptr, m_timer);
    m_timer = 0;
    EXPECT_EQ(g_closes, 1) << "a box was up when the close came, and went with it";
    EXPECT_EQ(AnswerKeepingWebWnd::LastAnswer(), IDCANCEL);
    if (!IsWindow(hwnd)) m_wnd = nullptr;  // it deleted itself
  }
  g_closer = nullptr;
}

// Keys and the wheel in the real page: Ctrl+= and Ctrl+wheel zoom the
// page, Ctrl+0 puts it back, Ctrl+M mutes it, through WebKit's own events.
TEST_F(WebWndWebKitTest, CtrlKeysAndTheCtrlWheelZoomAndMuteTheRealPage) {
  SessionPageView() = PageView{};
  m_server.pages["/page"] = "<!DOCTYPE html><html><head><title>p</title></head><body></body></html>";
  ASSERT_TRUE(Open("/page"));
  const std::string width = Eval("String(window.innerWidth)");
  RECT r{};
  m_wnd->GetHost().GetWindowRect(&r);
  const XWindowId xid = Xid(m_wnd->GetSafeHwnd());
  m_x->Focus(xid);
  m_x->MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  m_x->Flush();
  const auto chord = [&](const std::string& key) {
    m_x->PressKey("Control_L");
    m_x->PressKey(key);
    m_x->ReleaseKey(key);
    m_x->ReleaseKey("Control_L");
    m_x->Flush();
  };
  const auto zoom = [&] { return webkit_web_view_get_zoom_level(View()); };

  chord("equal");
  EXPECT_TRUE(WaitUntil([&] { return std::abs(zoom() - 1.1) < 1e-6; }, 5s)) << zoom();
  EXPECT_NE(Eval("String(window.innerWidth)"), width) << "the page is laid out larger";
  m_x->PressKey("Control_L");
  m_x->PressButton(4);
  m_x->ReleaseButton(4);
  m_x->ReleaseKey("Control_L");
  m_x->Flush();
  EXPECT_TRUE(WaitUntil([&] { return std::abs(zoom() - 1.25) < 1e-6; }, 5s)) << zoom();
  chord("0");
  EXPECT_TRUE(WaitUntil([&] { return std::abs(zoom() - 1.0) < 1e-6; }, 5s)) << zoom();
  EXPECT_EQ(Eval("String(window.innerWidth)"), width);
  chord("m");
  EXPECT_TRUE(WaitUntil([&] { return webkit_web_view_get_is_muted(View()) != FALSE; }, 5s));
  SessionPageView() = PageView{};
}

// The desktop's text scale (the screen's resolution over 96 dpi) enlarges
// the page of a DPI-aware host; one that is not keeps the page at its own
// size, at start and when the scale changes while it is shown, and the
// player's zoom still applies there.
TEST_F(WebWndWebKitTest, OnlyADpiAwareHostsPageFollowsTheDesktopsTextScale) {
  SessionPageView() = PageView{};
  GdkScreen* screen = gdk_screen_get_default();
  const double resolution = gdk_screen_get_resolution(screen);
  // WebKit reads the resolution again when GTK's font resolution changes.
  const auto setScale = [&](double scale) {
    gdk_screen_set_resolution(screen, 96.0 * scale);
    g_object_notify(G_OBJECT(gtk_settings_get_default()), "gtk-xft-dpi");
  };
  struct Restore {
    std::function<void()> done;
    ~Restore() { done(); }
  } restore{[&] { setScale(resolution / 96.0); }};
  setScale(1.0);
  m_server.pages["/page"] = "<!DOCTYPE html><html><head><title>p</title></head><body></body></html>";
  m_wnd->GetHost().HostFlags |= DOCHOSTUIFLAG_DPI_AWARE;
  ASSERT_TRUE(Open("/page"));
  const int width = std::stoi(Eval("String(window.innerWidth)"));
  const auto widthNear = [&](double expected) {
    return WaitUntil([&] { return std::abs(std::stoi(Eval("String(window.innerWidth)")) - expected) <= 1; }, 5s);
  };

  setScale(1.5);
  EXPECT_TRUE(widthNear(width / 1.5)) << "the DPI-aware host's page is laid out larger";

  m_wnd->GetHost().HostFlags &= ~DOCHOSTUIFLAG_DPI_AWARE;
  m_wnd->GetHost().RefreshPage();
  EXPECT_TRUE(widthNear(width)) << "the page of a host that is not DPI aware keeps its size";
  setScale(1.25);
  EXPECT_TRUE(widthNear(width)) << "and keeps it when the scale changes";
  SessionPageView().zoom = 1.25;
  ApplySessionPageView(m_wnd->GetHost().GetEngine());
  EXPECT_TRUE(widthNear(width / 1.25)) << "the player's zoom applies over it";
  SessionPageView() = PageView{};
}

// Only the game window goes to the full screen with its page: in a plain
// web window (the launcher's and the popup's kind) a page finds no full
// screen to ask for on a real click, and the window stays where it was.
TEST_F(WebWndWebKitTest, APlainWebWindowRefusesThePagesFullScreenRequest) {
  // A window that lets its pages go to the full screen opened first: the
  // views share a process, each its own choice.
  struct FullScreenWnd : CQVEWebWnd {
    bool AllowsPageFullScreen(CQVEHtmlHostWnd*) override { return true; }
  };
  CQVEWebWnd* plain = m_wnd;
  ASSERT_NO_FATAL_FAILURE(NewWindow(new FullScreenWnd));
  m_server.pages["/other"] = "<!DOCTYPE html><html><head><title>o</title></head><body></body></html>";
  ASSERT_TRUE(Open("/other"));
  EXPECT_EQ(Eval("String(document.fullscreenEnabled)"), "true");
  CQVEWebWnd* allowing = m_wnd;
  m_wnd = plain;
  m_server.pages["/page"] =
      "<!DOCTYPE html><html><head><title>p</title></head><body>"
      "<button id='b' style='position:fixed;left:0;top:0;width:100%;height:100%'>full</button><script>"
      "var answer = 'none';"
      "b.onclick = function () {"
      "  try { document.documentElement.requestFullscreen().then("
      "    function () { answer = 'granted'; }, function () { answer = 'refused'; });"
      "  } catch (e) { answer = 'unavailable'; } };"
      "</script></body></html>";
  ASSERT_TRUE(Open("/page"));
  RECT before{};
  m_wnd->GetWindowRect(&before);
  const XWindowId xid = Xid(m_wnd->GetSafeHwnd());
  const std::optional<RECT> shown = m_x->Geometry(xid);
  m_x->Focus(xid);
  m_x->MovePointer((before.left + before.right) / 2, (before.top + before.bottom) / 2);
  m_x->PressButton(1);
  m_x->ReleaseButton(1);
  m_x->Flush();
  EXPECT_TRUE(WaitUntil([&] { return Eval("answer") != "none"; }, 10s));
  EXPECT_EQ(Eval("answer"), "unavailable") << "the page has no full screen to ask for";
  EXPECT_NE(Eval("String(document.fullscreenEnabled)"), "true");
  EXPECT_EQ(Eval("String(document.fullscreenElement || null)"), "null");
  RECT after{};
  m_wnd->GetWindowRect(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(m_x->Geometry(xid), shown);
  EXPECT_FALSE(IsWindowFullScreen(m_wnd->GetSafeHwnd()));
  m_wnd = allowing;
  m_wnd->GetHost().RefreshPage();
  EXPECT_TRUE(WaitUntil([&] { return Eval("String(document.fullscreenEnabled)") == "true"; }, 10s))
      << "the first window's pages still may";
  m_wnd = plain;
  allowing->DestroyWindow();
}

TEST_F(WebWndWebKitTest, ClearingTheCachesEmptiesThemAndKeepsTheCookies) {
  m_server.pages["/page"] =
      "<!DOCTYPE html><html><head><title>p</title><script src='/kept.js'></script></head><body>cached</body></html>";
  m_server.pages["/kept.js"] = "window.kept = 1;";
  m_server.cacheControl["/kept.js"] = "public, max-age=3600";
  m_server.cacheControl["/page"] = "public, max-age=3600";
  ASSERT_TRUE(Open("/page"));
  ASSERT_EQ(Eval("document.cookie = 'login=tester; max-age=3600; path=/'; document.cookie"), "login=tester");
  // The page and its script stay in the disk cache. The engine writes its
  // records some time after the load, so both must be there before the
  // clearing, or a late one would look like a record the clearing missed.
  const fs::path cache = BrowserCacheDirectory();
  WaitUntil([&] { return CacheRecords(cache / "WebKitCache") >= 2; }, 10s);
  const int before = CacheRecords(cache / "WebKitCache");

  bool done = false;
  ASSERT_TRUE(m_wnd->GetHost().GetEngine()->ClearCaches([&done] { done = true; }));
  ASSERT_TRUE(WaitUntil([&] { return done; }, 10s));
  EXPECT_GE(before, 2);
  EXPECT_EQ(CacheRecords(cache / "WebKitCache"), 0) << "the engine's disk cache is empty";
  EXPECT_EQ(Eval("document.cookie"), "login=tester");
  m_wnd->GetHost().RefreshPage();
  WaitUntil([&] { return Eval("document.readyState") == "complete"; }, 10s);
  EXPECT_EQ(Eval("document.cookie"), "login=tester") << "kept across a reload";
}

// Long sessions: web windows opened and closed, and one page reloaded, again
// and again. After the first rounds what the process holds comes back to
// where it was: windows, timers, graphics objects and descriptors exactly,
// anonymous memory within a bound and, read after every round, settled (its
// floor rises by no more than a bound a round), and no page process
// outlives its window, nor does the network process grow. The suite runs
// the short form; QVE_WEBKIT_SOAK_ROUNDS=50 is the long one (50 windows,
// 200 reloads).
constexpr int kSoakWarmUp = 10;
// Beyond what the engine keeps of every view (below), its caches in this
// process grow for a while before they settle.
constexpr long kWebAnonymousGrowthBoundKb = 4 * 1024;
// What a round may add once the caches settled, beyond what a bare view of
// the engine costs when the round makes a view: more is a leak of ours in
// every window or load. Twenty windows read up to 7 kB a round either way
// of the bare views' figure, and some of what a closed window held is
// given back only a while later (300 windows read 13 kB a round above it).
constexpr double kWebSlopeBoundKbPerRound = 16;

// The engine's own cost of a view made and destroyed, in kB a round: the
// engine keeps some memory of every view it built (about 20 kB with
// WebKitGTK 2.50, with a GtkTextView and its buffer among it), which no
// program gets back. The views are of a context in memory, so nothing of
// theirs reaches a disk.
double BareViewSlopeKbPerRound(int windows) {
  static WebKitWebContext* const context = webkit_web_context_new_ephemeral();
  // Views cost little time: enough of them for a steady figure.
  const int rounds = std::max(windows, 60);
  MemoryTrend memory;
  for (int i = 0; i < rounds; ++i) {
    GtkWidget* view =
        GTK_WIDGET(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr)));
    gtk_widget_destroy(view);
    g_object_unref(view);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    memory.Add(AnonymousKbInUse());
  }
  std::printf("soak bare views: anonymous memory (kB) by round: %s; settled slope %.2f kB a round\n",
              memory.Listing(std::max(1, rounds / 10)).c_str(), memory.SettledSlopeKbPerRound());
  return memory.SettledSlopeKbPerRound();
}

void ExpectSettled(const char* what, int rounds, const MemoryTrend& memory, double bareViewsSlope) {
  std::printf("soak %s: anonymous memory (kB) by round: %s; settled slope %.2f kB a round\n", what,
              memory.Listing(std::max(1, rounds / 10)).c_str(), memory.SettledSlopeKbPerRound());
  EXPECT_LE(memory.SettledSlopeKbPerRound(), bareViewsSlope + kWebSlopeBoundKbPerRound)
      << what << ": " << memory.Listing(1);
}

void PrintHeld(const char* what, int rounds, const ProcessHeld& start, const ProcessHeld& end) {
  std::printf("soak %s: %d rounds; user objects %u -> %u, GDI objects %u -> %u, descriptors %d -> %d, "
              "anonymous memory %ld kB -> %ld kB, page processes %d -> %d\n",
              what, rounds, start.userObjects, end.userObjects, start.gdiObjects, end.gdiObjects,
              start.descriptors, end.descriptors, start.anonymousKb, end.anonymousKb, start.webProcesses,
              end.webProcesses);
}

// `bareViewsKb`: what bare views of the engine, as many as the rounds made,
// kept meanwhile.
void ExpectHeldAsBefore(const ProcessHeld& start, const ProcessHeld& end, long bareViewsKb) {
  EXPECT_EQ(end.userObjects, start.userObjects);
  EXPECT_EQ(end.gdiObjects, start.gdiObjects);
  EXPECT_EQ(UnexplainedDescriptors(start, end), "") << start.descriptors << " -> " << end.descriptors;
  EXPECT_LE(end.anonymousKb - start.anonymousKb, kWebAnonymousGrowthBoundKb + bareViewsKb);
}

// The page process of each window and the one network process: each
// window's page process goes with it, and the network process, which serves
// them all, holds hardly more at the end.
constexpr long kBrowserTreeAnonymousGrowthBoundKb = 8 * 1024;
// A page process that reloads its page fills its caches for a while, and
// its script heap is collected when the engine chooses: about 8 MB over 200
// reloads on a quiet machine, 19 MB over 80 on a loaded one.
constexpr long kReloadedTreeAnonymousGrowthBoundKb = 32 * 1024;

TEST_F(WebWndWebKitTest, WindowsOpenedAndClosedAgainAndAgainLeaveNothingBehind) {
  m_server.pages["/game"] = "<!DOCTYPE html><html><head><title>g</title></head><body>game</body></html>";
  const auto round = [&] {
    ASSERT_TRUE(Open("/game"));
    ASSERT_GE(WebProcesses(), 1);
    m_wnd->DestroyWindow();
    m_wnd = nullptr;
    // The engine ends the page process of a closed view soon after.
    ASSERT_TRUE(WaitUntil([] { return WebProcesses() == 0; }, 10s)) << WebProcesses() << " page processes";
    ASSERT_NO_FATAL_FAILURE(NewWindow());
  };
  for (int i = 0; i < kSoakWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(round());
  const ProcessHeld start = HeldNow();
  const BrowserTree treeAtStart = BrowserTreeNow();
  const int rounds = SoakRounds("QVE_WEBKIT_SOAK_ROUNDS", 20);
  MemoryTrend memory;
  for (int i = 0; i < rounds; ++i) {
    ASSERT_NO_FATAL_FAILURE(round()) << "round " << i;
    memory.Add(AnonymousKbInUse());
  }
  // The engine closes some of its sockets and shared buffers a while after
  // a view goes, later on a busy machine.
  WaitUntil([&] { return UnexplainedDescriptors(start, HeldNow()).empty(); }, 60s);
  const ProcessHeld end = HeldNow();
  const BrowserTree treeAtEnd = BrowserTreeNow();
  PrintHeld("web windows", rounds, start, end);
  std::printf("soak web windows: browser processes %d -> %d, their anonymous memory %ld kB -> %ld kB\n",
              treeAtStart.processes, treeAtEnd.processes, treeAtStart.anonymousKb, treeAtEnd.anonymousKb);
  const double bareViewsSlope = BareViewSlopeKbPerRound(rounds);
  ExpectHeldAsBefore(start, end, static_cast<long>(bareViewsSlope * rounds));
  ExpectSettled("web windows", rounds, memory, bareViewsSlope);
  EXPECT_EQ(end.webProcesses, 0);
  EXPECT_EQ(treeAtEnd.processes, treeAtStart.processes) << "the network process alone, as at the start";
  EXPECT_LE(treeAtEnd.anonymousKb - treeAtStart.anonymousKb, kBrowserTreeAnonymousGrowthBoundKb);
}

TEST_F(WebWndWebKitTest, APageReloadedAgainAndAgainLeavesNothingBehind) {
  m_server.pages["/game"] = "<!DOCTYPE html><html><head><title>g</title></head><body>game</body></html>";
  ASSERT_TRUE(Open("/game"));
  int loads = 0;
  const auto reload = [&] {
    // Each load marks its document; a fresh document has no mark.
    const std::string mark = std::to_string(++loads);
    ASSERT_EQ(Eval("window.mark = " + mark + "; String(window.mark)"), mark);
    m_wnd->GetHost().RefreshPage();
    ASSERT_TRUE(WaitUntil([&] { return Eval("typeof window.mark + ' ' + document.readyState") == "undefined complete"; },
                          10s));
    ASSERT_EQ(Eval("typeof qvewin"), "object") << "the bridge is back after the reload";
  };
  for (int i = 0; i < kSoakWarmUp; ++i) ASSERT_NO_FATAL_FAILURE(reload());
  const ProcessHeld start = HeldNow();
  const BrowserTree treeAtStart = BrowserTreeNow();
  const int rounds = 4 * SoakRounds("QVE_WEBKIT_SOAK_ROUNDS", 20);
  MemoryTrend memory;
  for (int i = 0; i < rounds; ++i) {
    ASSERT_NO_FATAL_FAILURE(reload()) << "reload " << i;
    memory.Add(AnonymousKbInUse());
  }
  // The engine closes some of its sockets and shared buffers a while after
  // a view goes, later on a busy machine.
  WaitUntil([&] { return UnexplainedDescriptors(start, HeldNow()).empty(); }, 60s);
  const ProcessHeld end = HeldNow();
  const BrowserTree treeAtEnd = BrowserTreeNow();
  PrintHeld("reloads", rounds, start, end);
  std::printf("soak reloads: browser processes %d -> %d, their anonymous memory %ld kB -> %ld kB\n",
              treeAtStart.processes, treeAtEnd.processes, treeAtStart.anonymousKb, treeAtEnd.anonymousKb);
  ExpectHeldAsBefore(start, end, 0);
  ExpectSettled("reloads", rounds, memory, 0);
  EXPECT_EQ(end.webProcesses, start.webProcesses) << "one page process for the one view";
  EXPECT_EQ(treeAtEnd.processes, treeAtStart.processes);
  EXPECT_LE(treeAtEnd.anonymousKb - treeAtStart.anonymousKb, kReloadedTreeAnonymousGrowthBoundKb)
      << "the page and network processes";
}

}  // namespace
