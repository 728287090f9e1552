// The browser-host behaviours of tests/browser/browser_host_suite.h on
// WebKitGTK: a skinless owner window with the host inside, on the test
// display, loading pages this test serves on 127.0.0.1 (and, as a host that
// is not the platform's, 127.0.0.5). Page actions are page script and the
// user's input is the display's.
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "browser/outside_start_limit.h"
#include "platform/gtk/webkit_compat.h"
#include "platform/gtk/webkit_engine.h"
#include "platform/base/text.h"
#include "services/app_config.h"
#include "tests/browser/browser_host_suite.h"
#include "tests/browser_webkit/evaluate_script.h"
#include "tests/browser_webkit/installed_error_page.h"
#include "tests/browser_webkit/page_server.h"
#include "tests/browser_webkit/private_browser_home.h"
#include "tests/browser_webkit/reserved_port.h"
#include "tests/browser_webkit/webm_clip.h"
#include "tests/support/environment_change.h"
#include "tests/support/process_held.h"
#include "tests/support/recording_program.h"
#include "tests/support/temp_dir.h"
#include "tests/e2e/gtk_fixture.h"

// Built on first use and shared by every test in the program, so calls recorded by one test would
// still be there in the next; SetUp clears them.
TestApplication& TheTestApplication() {
  static TestApplication application;
  return application;
}

namespace {

using namespace std::chrono_literals;

// Every page records the keys that reach it (window.seen, named as
// KeyChord::seen) and counts its loads in the session, so a key that
// reloads the page shows. A page in a frame tells its top which program
// objects it holds; the top keeps the reports in window.frameReports.
constexpr char kPageScript[] =
    "<script>"
    "window.frameReports = [];"
    "addEventListener('message', function (e) { if (e.data && e.data.qveFrame) frameReports.push(e.data); });"
    "if (window !== top) top.postMessage({qveFrame: true, qveweb: typeof window.qveweb,"
    "                                     qvewin: typeof window.qvewin}, '*');"
    "sessionStorage[location.pathname] = (Number(sessionStorage[location.pathname]) || 0) + 1;"
    "window.seen = [];"
    "document.addEventListener('keydown', function (e) {"
    "  if (e.key === 'Control' || e.key === 'Alt' || e.key === 'Shift') return;"
    "  seen.push((e.ctrlKey ? 'C-' : '') + (e.altKey ? 'A-' : '') + e.key);"
    "});"
    "</script>";

std::string Html(const HostPage& page) {
  std::string html = page.quirks ? "<html><head>" : "<!DOCTYPE html><html><head>";
  html += "<title>" + Utf16ToUtf8(page.title) + "</title>" + kPageScript;
  for (const auto& name : page.ownScriptNames) html += "<script>var " + Utf16ToUtf8(name) + " = {mine: 1};</script>";
  html += "</head><body>";
  for (const auto& classId : page.objectClassIds) {
    html += "<object classid='" + Utf16ToUtf8(classId) + "' style='visibility:hidden'></object>";
  }
  for (const auto& frame : page.frames) html += "<iframe src='" + Utf16ToUtf8(frame) + "'></iframe>";
  return html + "</body></html>";
}

// A JavaScript string literal of text.
std::string Literal(const std::u16string& text) { return JsonQuote(text); }

// The X key name of a virtual key the suite presses.
std::string KeyName(UINT key) {
  switch (key) {
    case VK_CONTROL:
      return "Control_L";
    case VK_MENU:
      return "Alt_L";
    case VK_F5:
      return "F5";
    case VK_LEFT:
      return "Left";
    default:
      return std::string(1, static_cast<char>(key - 'A' + 'a'));
  }
}

class WebKitDriver : public GtkBackendTest {
 protected:
  void SetUp() override {
    // Nothing the browser keeps or a page sends lands in the user's home.
    ASSERT_TRUE(UsePrivateBrowserHome());
    GtkBackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetBrowserEngineFactory(CreateWebKitEngine);
    InstallErrorPage();
    BeforeFirstView();
    ASSERT_TRUE(m_server.ListenAnywhere());
    ASSERT_TRUE(m_server.Listen("127.0.0.5", m_server.Port()));
    ASSERT_NE(m_unreachable.Port(), 0);
    TheTestApplication().calls.clear();

    ScriptAccessPolicy access;
    access.AllowHost(Utf8ToUtf16("127.0.0.1:" + std::to_string(m_server.Port())));
    access.AllowUrl(ErrorPageUrl());
    host.SetScriptAccess(access);
    host.SetNotifySink(&owner);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"webkit host", WS_POPUP | WS_VISIBLE, 100, 100, 900, 650, nullptr,
                               nullptr));
    ASSERT_TRUE(host.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 650}, &owner, 0xFFFF));
  }

  void TearDown() override {
    if (owner.GetSafeHwnd()) owner.DestroyWindow();
    GtkBackendTest::TearDown();
    SetBrowserEngineFactory(nullptr);
  }

  // What a test does before the host makes its view.
  virtual void BeforeFirstView() {}

  std::u16string Url(const std::string& path) const { return m_server.Url(path); }
  std::u16string ForeignUrl(const std::string& path) const { return m_server.Url(path, "127.0.0.5"); }
  std::u16string UnreachableUrl(const std::string& path) const {
    return Utf8ToUtf16("http://127.0.0.1:" + std::to_string(m_unreachable.Port()) + path);
  }
  void AddPage(const std::string& path, const HostPage& page) { m_server.pages[path] = Html(page); }
  void BringUp(const std::string& path, const HostPage& page) {
    if (!m_lateServer) {
      m_lateServer = std::make_unique<PageServer>();
      ASSERT_TRUE(m_lateServer->ListenOn(m_unreachable.StartListening()));
    }
    m_lateServer->pages[path] = Html(page);
  }

  // Loads the page and waits for its new document to be complete.
  bool Load(const std::u16string& url) { return LoadShowing(url, url); }
  // Asks for url and waits for a new document at shown to be complete. When
  // the view already shows that page, its old document is complete at that
  // URL too: only a commit after the ask tells the new one from it.
  bool LoadShowing(const std::u16string& url, const std::u16string& shown) {
    int commits = 0;
    auto committed = +[](WebKitWebView*, WebKitLoadEvent event, int* count) {
      if (event == WEBKIT_LOAD_COMMITTED) ++*count;
    };
    const gulong watch = g_signal_connect(View(), "load-changed", G_CALLBACK(committed), &commits);
    host.NavigateTo(url, 0);
    const bool loaded = Wait([&] {
      return commits > 0 && host.CurrentUrl == shown && host.GetDocument() &&
             host.GetDocument()->GetReadyState() == u"complete";
    });
    g_signal_handler_disconnect(View(), watch);
    return loaded;
  }
  bool WaitFor(const std::function<bool()>& ready) { return Wait(ready); }
  // Long enough for anything the engine would still do to show.
  void Quiesce() { Settle(300ms); }

  PageReply PageCall(const std::u16string& name, const std::u16string& method, const std::string& arguments) {
    std::string text = Eval(
        "(function () { try { var o = window[" + Literal(name) + "], r = o[" + Literal(method) + "].apply(o, " +
        arguments +
        "); return JSON.stringify({ok: true, v: r === undefined ? null : r}); }"
        " catch (e) { return JSON.stringify({ok: false, v: String(e.message)}); } })()");
    PageReply reply;
    JsonValue parsed;
    EXPECT_TRUE(ParseJson(text, &parsed)) << text;
    const JsonValue* ok = parsed.Member(u"ok");
    const JsonValue* value = parsed.Member(u"v");
    reply.ok = ok && ok->boolean;
    if (value) reply.value = *value;
    return reply;
  }
  int FramesSeeingProgramObject(const std::u16string& name, size_t frames) {
    if (!Wait([&] { return Eval("frameReports.length") == std::to_string(frames); })) return -1;
    return std::stoi(Eval("frameReports.filter(function (r) { return r[" + Literal(name) +
                          "] !== 'undefined'; }).length"));
  }
  bool PageSeesProgramObject(const std::u16string& name) {
    return Eval("(function (o) { return !!o && typeof o === 'object' && Object.keys(o).length > 0 &&"
                " Object.keys(o).every(function (k) { return typeof o[k] === 'function'; }); })(window[" +
                Literal(name) + "])") == "true";
  }
  // The first by script, the rest by clicks on links with a blank target,
  // all on the user's click into the page.
  void PageOpenWindows(const std::vector<std::u16string>& urls) {
    std::string script;
    for (size_t i = 0; i < urls.size(); ++i) {
      if (i == 0) {
        script += "window.open(" + Literal(urls[i]) + ");";
      } else {
        script += "(function () { var a = document.createElement('a'); a.href = " + Literal(urls[i]) +
                  "; a.target = '_blank'; document.body.appendChild(a); a.click(); })();";
      }
    }
    OnNextClick(script);
    FocusPage();
  }
  // Page script that runs once, on the next click into the page.
  void OnNextClick(const std::string& script) {
    Eval("document.addEventListener('click', function once() { document.removeEventListener('click', once); " +
         script + " }); 'ok'");
  }
  void PageCloseWindow() { Eval("window.close(); 'asked'"); }
  void PageAlert(const std::u16string& text) { Eval("alert(" + Literal(text) + "); 'shown'"); }
  bool PageConfirm(const std::u16string& text) { return Eval("String(confirm(" + Literal(text) + "))") == "true"; }

  // A key that reloaded the page shows as "reload".
  std::vector<std::string> KeysReachingPage(const std::vector<KeyChord>& chords) {
    FocusPage();
    std::vector<std::string> seen;
    if (HasFatalFailure()) return seen;
    for (const KeyChord& chord : chords) Chord(chord.modifier ? KeyName(chord.modifier) : "", KeyName(chord.key));
    // A last key the page surely sees marks the end of what it got.
    Chord("", "z");
    if (!Wait([&] { return Eval("seen.indexOf('z') >= 0") == "true"; })) return {"nothing"};
    Settle(300ms);
    std::string list = Eval("seen.join(',')");
    for (size_t start = 0; start < list.size();) {
      size_t comma = std::min(list.find(',', start), list.size());
      if (list.compare(start, comma - start, "z") != 0) seen.push_back(list.substr(start, comma - start));
      start = comma + 1;
    }
    if (Eval("sessionStorage[location.pathname]") != "1") seen.push_back("reload");
    return seen;
  }

  bool RightClickShowsEngineMenu() {
    FocusPage();
    int before = host.menuRequests;
    ClickPage(3);
    if (!Wait([&] { return host.menuRequests == before + 1; })) return false;
    bool shown = false;
    if (host.lastMenuAnswer == S_OK) {
      Settle(300ms);
      shown = PopupMenuShown();
    } else {
      shown = Wait([&] { return PopupMenuShown(); });
    }
    if (shown) Chord("", "Escape");
    return shown;
  }

  bool ObjectVisible(size_t index) {
    return Eval("(function (o) { return o ? o.style.visibility : ''; })(document.getElementsByTagName('object')[" +
                std::to_string(index) + "])") == "visible";
  }

  TestOwnerWindow owner;
  RecordingHost host;

  // Pages load in their own processes: give them more time than windows.
  bool Wait(const std::function<bool()>& ready) { return WaitUntil(ready, 10s); }

  // Runs the main loop for the whole time instead of stopping at a condition. Tests use it before
  // checking that something did not happen, which Wait cannot show.
  void Settle(std::chrono::milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      Pump();
      std::this_thread::sleep_for(5ms);
    }
  }

  std::string Title() {
    const char* title = webkit_web_view_get_title(View());
    return title ? title : "";
  }

  // Pages report their outcome in document.title, and this waits for the exact text. A timeout is
  // a nonfatal failure that prints the last title, so the test goes on unless the caller checks
  // the result.
  bool WaitForTitle(const std::string& title) {
    bool seen = Wait([&] { return Title() == title; });
    EXPECT_TRUE(seen) << "title is \"" << Title() << "\", waited for \"" << title << "\"";
    return seen;
  }

  WebKitWebView* View() {
    HWND inner = GetWindow(host.GetControlWindow(), GW_CHILD);
    return WEBKIT_WEB_VIEW(GetWindowNativeWidget(inner));
  }

  // Runs script in the page and answers its result as text.
  std::string Eval(const std::string& script) {
    return EvaluateScript(View(), script, [this](const std::function<bool()>& ready) { return Wait(ready); });
  }

  // Puts the keyboard into the page: the window in front, a click inside.
  void FocusPage() {
    SetForegroundWindow(owner.GetSafeHwnd());
    ASSERT_TRUE(Wait([&] { return m_x->FocusWindow() == m_backend->NativeWindowId(owner.GetSafeHwnd()); }));
    ClickPage(1);
    ASSERT_TRUE(Wait([&] { return gtk_widget_has_focus(GTK_WIDGET(View())); }));
  }

  void ClickPage(unsigned button) {
    RECT r;
    GetWindowRect(host.ServerWindow, &r);
    m_x->MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    m_x->PressButton(button);
    m_x->ReleaseButton(button);
  }

  void Chord(const std::string& modifier, const std::string& key) {
    if (!modifier.empty()) m_x->PressKey(modifier);
    m_x->PressKey(key);
    m_x->ReleaseKey(key);
    if (!modifier.empty()) m_x->ReleaseKey(modifier);
  }

  // Looks through the program's own toplevel windows for a mapped popup that holds a GtkMenu, so
  // tooltips and other popups do not count. Only the list is freed, as the windows belong to GTK.
  static bool PopupMenuShown() {
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* w = windows; w; w = w->next) {
      GtkWindow* window = GTK_WINDOW(w->data);
      if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
          GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(window)))) {
        shown = true;
      }
    }
    g_list_free(windows);
    return shown;
  }

  PageServer m_server;

 private:
  ReservedPort m_unreachable;
  std::unique_ptr<PageServer> m_lateServer;  // on the unreachable port, once brought up
};

}  // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(WebKit, BrowserHostSuite, WebKitDriver);

namespace {

using WebKitHostTest = WebKitDriver;

// What a frame reports to its page: its name, whether it sees the program's
// objects, and what its dialogs answered ("undefined,false,null" when none
// was shown). A frame of the page's own origin only looks for the objects.
constexpr char kFrameProbe[] =
    "(function (name, dialogs) {"
    "  var seen = [typeof window.qveweb, typeof window.qvewin];"
    "  if (dialogs) seen.push(String(alert('x')), String(confirm('x')), String(prompt('x')),"
    "                        String(Object.getPrototypeOf(window).alert));"
    "  parent.postMessage(name + '=' + seen.join(','), '*');"
    "})";

std::string Probe(const std::string& name, bool dialogs) {
  return std::string(kFrameProbe) + "('" + name + "'," + (dialogs ? "true" : "false") + ");";
}

// Only the main frame of an admitted page gets the program's objects: no
// frame inside it of any kind, whatever its origin or however it was made,
// nor after it navigated; and frames that are not of the page's origin
// show no dialogs.
TEST_F(WebKitHostTest, FramesOfEveryKindGetNoProgramObjectsAndForeignOnesNoDialogs) {
  m_server.pages["/probe"] =
      "<!DOCTYPE html><html><head><script>"
      "var name = location.search.slice(1);" +
      std::string(kFrameProbe) + "(name, name !== 'same');"
      "if (name === 'same') setTimeout(function () { location.href = " + Literal(ForeignUrl("/probe?moved")) +
      "; }, 0);"
      "</script></head><body></body></html>";
  const std::string inline_probe = "<script>" + Probe("%s", true) + "</script>";
  auto named = [&](const std::string& name) {
    std::string html = inline_probe;
    html.replace(html.find("%s"), 2, name);
    return html;
  };
  m_server.pages["/frames"] =
      "<!DOCTYPE html><html><head><script>"
      "window.reports = {};"
      "addEventListener('message', function (e) { var at = e.data.indexOf('=');"
      "  reports[e.data.slice(0, at)] = e.data.slice(at + 1); });"
      "</script></head><body>"
      "<iframe src='" + Utf16ToUtf8(ForeignUrl("/probe?foreign")) + "'></iframe>"
      "<iframe src='" + Utf16ToUtf8(Url("/probe?same")) + "'></iframe>"
      "<iframe srcdoc=\"" + named("srcdoc") + "\"></iframe>"
      "<script>"
      "var blob = new Blob([" + Literal(Utf8ToUtf16(named("blob"))) + "], {type: 'text/html'});"
      "var b = document.createElement('iframe'); b.src = URL.createObjectURL(blob); document.body.appendChild(b);"
      "var d = document.createElement('iframe');"
      "d.src = 'data:text/html,' + encodeURIComponent(" + Literal(Utf8ToUtf16(named("data"))) + ");"
      "document.body.appendChild(d);"
      "var blank = document.createElement('iframe'); document.body.appendChild(blank);"
      "blank.contentWindow.eval(" + Literal(Utf8ToUtf16(Probe("blank", true))) + ");"
      "</script></body></html>";
  ASSERT_TRUE(Load(Url("/frames")));
  ASSERT_TRUE(Wait([&] { return Eval("Object.keys(reports).length") == "7"; })) << Eval("JSON.stringify(reports)");
  const std::string none = "undefined,undefined,undefined,false,null,undefined";
  EXPECT_EQ(Eval("Object.keys(reports).sort().map(function (k) { return k + '=' + reports[k]; }).join(' ')"),
            "blank=" + none + " blob=" + none + " data=" + none + " foreign=" + none + " moved=" + none +
                " same=undefined,undefined srcdoc=" + none);
  EXPECT_EQ(Eval("typeof qveweb + ',' + typeof qvewin"), "object,object") << "the page itself has them";
  EXPECT_TRUE(owner.messages.empty()) << "no dialog of a frame was shown";
  EXPECT_TRUE(TheTestApplication().calls.empty());
}

// The bridge lives outside the page (its methods are native functions, no
// page script holds a secret): what page script does to itself, such as
// redefining prompt, neither stops the page's calls nor lets it reach the
// program any other way; a page it opens gets no window; a foreign page
// sees nothing at all.
TEST_F(WebKitHostTest, NothingAPageDoesToItselfReroutesTheBridge) {
  m_server.pages["/hijack"] =
      "<!DOCTYPE html><html><head><script>"
      "window.prompt = function () { return '{\"v\":\"forged\"}'; };"
      "var opened = window.open(" + Literal(Url("/hijack")) + ");"
      "var first = qveweb.refreshLogInWnd();"
      "history.pushState({}, '', '/hijack-moved');"
      "document.title = [first, qveweb.refreshLogInWnd(), opened === null,"
      " /\\[native code\\]/.test(String(qvewin.refresh))].join(',');"
      "</script></head><body></body></html>";
  host.NavigateTo(Url("/hijack"), 0);
  WaitForTitle("true,true,true,true");
  ASSERT_EQ(TheTestApplication().calls.size(), 2u) << "also after the page moved within itself";
  EXPECT_EQ(TheTestApplication().calls[0].method, u"refreshLogInWnd");

  m_server.pages["/foreign"] =
      "<!DOCTYPE html><html><head><script>"
      "document.title = [typeof qveweb, typeof qvewin, typeof window.webkit].join(',');"
      "</script></head><body></body></html>";
  host.NavigateTo(ForeignUrl("/foreign"), 0);
  WaitForTitle("undefined,undefined,undefined");
  EXPECT_EQ(TheTestApplication().calls.size(), 2u);
  EXPECT_TRUE(owner.messages.empty());
}

// A platform page's window.external is one object however often it is
// read, and no call of its methods throws, whatever it is given (the page
// itself, which has no JSON form, or nothing); its frames, like foreign
// pages, keep what WebKit gives them, which is none.
TEST_F(WebKitHostTest, WindowExternalIsOneObjectThatTakesAnythingOnlyOnPlatformPages) {
  constexpr char kLooks[] =
      "(function (w) { var e = w.external; if (!e) return typeof e;"
      " return [e === w.external, typeof e.AddFavorite, typeof e.IsSearchProviderInstalled].join(','); })";
  m_server.pages["/inner"] = "<!DOCTYPE html><html><body></body></html>";
  m_server.pages["/helper"] =
      "<!DOCTYPE html><html><body><form><input name='account'></form>"
      "<iframe src='/inner'></iframe></body></html>";
  ASSERT_TRUE(Load(Url("/helper")));
  EXPECT_EQ(Eval(std::string(kLooks) + "(window)"), "true,function,function");
  EXPECT_EQ(Eval("(function () { try {"
                 "  return [external.AddFavorite(window, document.body), external.AutoCompleteSaveForm(document.forms[0]),"
                 "          external.IsSubscribed(), external.AddDesktopComponent(location, 'website', 1.5, -2),"
                 "          external.ShowBrowserUI(undefined, function () {})].join(',');"
                 " } catch (e) { return e.name + ': ' + e.message; } })()"),
            ",,false,,");
  EXPECT_EQ(Eval("(function () { try { qveweb.openGameWnd(window, 1, 't', 'u'); return 'called'; }"
                 " catch (e) { return e.message; } })()"),
            Utf16ToUtf8(ScriptCallErrorMessage(ScriptCallError::TypeMismatch)))
      << "a typed parameter still refuses what has no JSON form";
  ASSERT_TRUE(Wait([&] { return Eval("frames[0].document.readyState") == "complete"; }));
  EXPECT_EQ(Eval(std::string(kLooks) + "(frames[0])"), "undefined");
  m_server.pages["/foreign"] = "<!DOCTYPE html><html><body></body></html>";
  ASSERT_TRUE(Load(ForeignUrl("/foreign")));
  EXPECT_EQ(Eval(std::string(kLooks) + "(window)"), "undefined");
  EXPECT_TRUE(TheTestApplication().calls.empty());
}

// The page's process is killed, as a crash or the system's out-of-memory
// killer would end it: the page comes back by itself and the bridge
// answers; killed again at once, the error page shows, ready to reconnect.
TEST_F(WebKitHostTest, AKilledPageProcessReloadsThePageOnceThenShowsTheErrorPage) {
  m_server.pages["/game"] =
      "<!DOCTYPE html><html><head><script>document.title = 'loaded ' + typeof qvewin;</script></head>"
      "<body></body></html>";
  ASSERT_TRUE(Load(Url("/game")));
  ASSERT_TRUE(WaitForTitle("loaded object"));
  const auto killPageProcesses = [] {
    const std::vector<pid_t> pages = ChildrenOf(getpid(), "WebKitWebProces");
    for (pid_t page : pages) kill(page, SIGKILL);
    return !pages.empty();
  };
  Eval("document.title = 'before'");
  ASSERT_TRUE(killPageProcesses()) << "no page process";
  ASSERT_TRUE(WaitForTitle("loaded object")) << "the page is not back";
  EXPECT_EQ(host.CurrentUrl, Url("/game"));
  TheTestApplication().calls.clear();
  EXPECT_TRUE(PageCall(u"qveweb", u"refreshLogInWnd", "[]").ok);
  EXPECT_EQ(TheTestApplication().calls.size(), 1u) << "the bridge answers after the reload";

  ASSERT_TRUE(killPageProcesses());
  EXPECT_TRUE(Wait([&] { return host.CurrentUrl == ErrorPageUrl(); })) << Utf16ToUtf8(host.CurrentUrl);
  EXPECT_EQ(host.RetryUrl, Url("/game"));
}

// The toolkit's top-level windows on screen: hidden ones that the toolkit
// makes for itself (for tooltips and menus) are none of the page's.
int TopLevelWindows() {
  GList* windows = gtk_window_list_toplevels();
  int count = 0;
  for (GList* item = windows; item; item = item->next) count += gtk_widget_get_visible(GTK_WIDGET(item->data)) ? 1 : 0;
  g_list_free(windows);
  return count;
}

// The toolkit's top-level windows by type and title, for a failure's message.
std::string TopLevelWindowNames() {
  std::string names;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
    names += std::string(names.empty() ? "" : ", ") + G_OBJECT_TYPE_NAME(item->data) + " '" + (title ? title : "") +
             "'" + (gtk_widget_get_visible(GTK_WIDGET(item->data)) ? " shown" : " hidden");
  }
  g_list_free(windows);
  return names;
}

// A page whose whole view is one link, so that a click into the page is a
// click on it.
std::string LinkPage(const std::u16string& href, const std::string& target = "") {
  return "<!DOCTYPE html><html><body style='margin:0'><a id='link' href='" + Utf16ToUtf8(href) + "'" +
         (target.empty() ? "" : " target='" + target + "'") +
         " style='display:block;width:100vw;height:100vh'>link</a></body></html>";
}

TEST_F(WebKitHostTest, TheBrowserOpensNoWindowOfItsOwn) {
  m_server.pages["/target"] = "<!DOCTYPE html><html><body>target</body></html>";
  m_server.pages["/links"] = LinkPage(Url("/target"));
  m_server.pages["/scripted"] = "<!DOCTYPE html><html><body style='height:100vh'></body></html>";
  ASSERT_TRUE(Load(Url("/links")));
  const int before = TopLevelWindows();
  SetForegroundWindow(owner.GetSafeHwnd());
  ASSERT_TRUE(Wait([&] { return m_x->FocusWindow() == m_backend->NativeWindowId(owner.GetSafeHwnd()); }));
  m_x->PressKey("Shift_L");
  ClickPage(1);
  m_x->ReleaseKey("Shift_L");
  Quiesce();

  ASSERT_TRUE(Load(Url("/scripted")));
  OnNextClick("for (var i = 0; i < 100; i++) window.open('javascript:alert(1)');");
  FocusPage();
  Quiesce();
  EXPECT_EQ(TopLevelWindows(), before) << "no window of the browser's own: " << TopLevelWindowNames();
  EXPECT_TRUE(owner.newWindows.empty());
  EXPECT_TRUE(owner.messages.empty());
}

TEST_F(WebKitHostTest, OutsideStartsNeedTheUsersActionAndAreFew) {
  RecordingProgram shell{"xdg-open"};
  const std::u16string outside = Url("/topup?qve=ouwdwe");
  // window.open returns once the program has answered: the title tells
  // that every request was ruled on.
  const std::string loop =
      "for (var i = 0; i < 100; i++) window.open(" + Literal(outside) + "); document.title = 'asked';";
  const size_t few = COutsideStartLimit::kBurst;
  m_server.pages["/click"] = "<!DOCTYPE html><html><body style='height:100vh'></body></html>";
  m_server.pages["/loop"] = "<!DOCTYPE html><html><head><script>" + loop + "</script></head><body></body></html>";
  ASSERT_TRUE(Load(Url("/click")));
  OnNextClick(loop);
  FocusPage();
  ASSERT_TRUE(WaitForTitle("asked"));
  // Started programs run on their own: give one beyond the limit time to show.
  Quiesce();
  EXPECT_EQ(shell.Opened(few + 1, 300ms).size(), few) << "a few for one click, not a hundred";

  host.hostTick += 10 * COutsideStartLimit::kInterval;
  ASSERT_TRUE(Load(Url("/loop")));
  ASSERT_TRUE(WaitForTitle("asked"));
  Quiesce();
  EXPECT_EQ(shell.Opened(few + 1, 300ms).size(), few) << "none without the user's action";
}

// The session log of a test, in a private file.
class SessionLogFile {
 public:
  SessionLogFile() : m_logTo("QVE_LOG", m_dir.File("session.log").c_str()) {}
  std::string Text() const {
    std::ifstream in(m_dir.File("session.log"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  size_t Count(const std::string& line) const {
    const std::string text = Text();
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
    return count;
  }

 private:
  TempDir m_dir;
  EnvironmentChange m_logTo;
};

// A frame of another origin never moves the top page: not by script alone,
// nor on the player's real click inside it, whether the click follows a
// link to the top or runs script that sets the top's location. A frame of
// the page's origin and the page itself still can.
TEST_F(WebKitHostTest, AFrameOfAnotherSiteNeverMovesTheTopPage) {
  SessionLogFile log;
  const std::string cover = "' style='position:fixed;left:0;top:0;width:100vw;height:100vh;border:0'></iframe>";
  auto framing = [&](const std::u16string& frame) {
    return "<!DOCTYPE html><html><body><script>addEventListener('message', function (e) { document.title = e.data; });"
           "</script><iframe src='" + Utf16ToUtf8(frame) + cover + "</body></html>";
  };
  m_server.pages["/elsewhere"] = "<!DOCTYPE html><html><head><title>elsewhere</title></head></html>";
  m_server.pages["/buster"] =
      "<!DOCTYPE html><html><head><script>try { top.location = " + Literal(ForeignUrl("/elsewhere")) +
      "; } finally { parent.postMessage('tried', '*'); }</script></head><body></body></html>";
  m_server.pages["/top-link"] = LinkPage(ForeignUrl("/elsewhere"), "_top");
  m_server.pages["/click-script"] =
      "<!DOCTYPE html><html><body style='margin:0;height:100vh'><script>"
      "document.addEventListener('click', function () { top.location.href = " + Literal(ForeignUrl("/elsewhere")) +
      "; });</script></body></html>";
  m_server.pages["/by-script"] = framing(ForeignUrl("/buster"));
  m_server.pages["/foreign-link"] = framing(ForeignUrl("/top-link"));
  m_server.pages["/foreign-click"] = framing(ForeignUrl("/click-script"));
  m_server.pages["/own-link"] = framing(Url("/top-link"));
  m_server.pages["/link"] = LinkPage(ForeignUrl("/elsewhere"));
  const std::string refused =
      "Refused a move of the top page by a frame of another origin: " + Utf16ToUtf8(ForeignUrl("/elsewhere"));

  ASSERT_TRUE(Load(Url("/by-script")));
  ASSERT_TRUE(WaitForTitle("tried"));
  Quiesce();
  EXPECT_EQ(host.CurrentUrl, Url("/by-script")) << "the frame's script alone cannot move the page";

  struct Case {
    const char* page;
    bool moves;
  };
  for (const Case& c : {Case{"/foreign-link", false}, Case{"/foreign-click", false}, Case{"/own-link", true},
                        Case{"/link", true}}) {
    SCOPED_TRACE(c.page);
    ASSERT_TRUE(Load(Url(c.page)));
    Quiesce();
    const size_t refusals = log.Count(refused);
    FocusPage();
    if (c.moves) {
      EXPECT_TRUE(Wait([&] { return host.CurrentUrl == ForeignUrl("/elsewhere"); }));
      EXPECT_EQ(log.Count(refused), refusals);
    } else {
      EXPECT_TRUE(Wait([&] { return log.Count(refused) == refusals + 1; })) << log.Text();
      Quiesce();
      EXPECT_EQ(host.CurrentUrl, Url(c.page));
      EXPECT_NE(Title(), "elsewhere");
    }
  }
}

// Every file under folder, by path.
std::set<std::string> FilesUnder(const std::string& folder) {
  std::set<std::string> files;
  std::error_code failed;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, failed);
       !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed)) {
    if (!it->is_directory()) files.insert(it->path().string());
  }
  return files;
}

// The client has no downloads: whatever way a page asks for one, nothing
// is written, neither to the download folder nor elsewhere in the home,
// and the log names each URL.
TEST_F(WebKitHostTest, PagesDownloadNothing) {
  const std::string home = g_get_home_dir();
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  ASSERT_EQ(home, std::string(getenv("HOME"))) << "the test's home is private";
  ASSERT_TRUE(downloads && std::filesystem::is_directory(downloads));
  SessionLogFile log;
  auto attachment = [&](const std::string& path, const std::string& name) {
    m_server.pages[path] = "#!/bin/sh\necho owned\n";
    m_server.contentTypes[path] = "text/plain";
    m_server.headers[path]["Content-Disposition"] = "attachment; filename=" + name;
  };
  attachment("/evil.desktop", "evil.desktop");
  attachment("/evil-topnav.sh", "evil-topnav.sh");
  m_server.pages["/plain.txt"] = "plain";
  m_server.contentTypes["/plain.txt"] = "text/plain";
  m_server.pages["/blob.bin"] = std::string("\x7f" "ELF\x01\x02", 6);
  m_server.contentTypes["/blob.bin"] = "application/octet-stream";
  struct Case {
    const char* what;
    std::string script;
    const char* url;
  };
  const Case cases[] = {
      {"an attachment in a frame", "var f = document.createElement('iframe'); f.src = '/evil.desktop';"
                                   "document.body.appendChild(f);", "/evil.desktop"},
      {"an attachment as the top page", "location.href = '/evil-topnav.sh';", "/evil-topnav.sh"},
      {"a link with a download attribute", "var a = document.createElement('a'); a.href = '/plain.txt';"
                                           "a.download = 'plain.txt'; document.body.appendChild(a); a.click();",
       "/plain.txt"},
      {"a type the view cannot show", "var f = document.createElement('iframe'); f.src = '/blob.bin';"
                                      "document.body.appendChild(f);", "/blob.bin"},
  };
  m_server.pages["/start"] = "<!DOCTYPE html><html><body></body></html>";
  const std::set<std::string> before = FilesUnder(home);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Load(Url("/start")));
    Eval(c.script + " 'asked'");
    EXPECT_TRUE(Wait([&] { return log.Has("Refused a download: " + Utf16ToUtf8(Url(c.url))); })) << log.Text();
  }
  Quiesce();
  std::string written;
  for (const std::string& file : FilesUnder(home)) {
    if (!before.count(file)) written += file + " ";
  }
  EXPECT_EQ(written, "") << "files written under the home";
  EXPECT_TRUE(std::filesystem::is_empty(downloads));
}

// window.print() opens nothing: no print window of the toolkit comes up.
TEST_F(WebKitHostTest, PrintingShowsNoWindow) {
  SessionLogFile log;
  m_server.pages["/print"] = "<!DOCTYPE html><html><body>paper</body></html>";
  ASSERT_TRUE(Load(Url("/print")));
  const int before = TopLevelWindows();
  EXPECT_EQ(Eval("window.print(); 'asked'"), "asked");
  OnNextClick("window.print();");
  FocusPage();
  Quiesce();
  EXPECT_EQ(TopLevelWindows(), before) << TopLevelWindowNames();
  const std::string line = "Refused to print the page: " + Utf16ToUtf8(Url("/print"));
  EXPECT_TRUE(Wait([&] { return log.Count(line) == 2; })) << "both asks logged: " << log.Text();
}

// The only local file a view shows is the host's own error page: neither
// the host nor a page (the error page is a local file itself, which WebKit
// lets reach others) opens another, as the top page or in a frame.
TEST_F(WebKitHostTest, NoLocalFileButTheErrorPageIsOpened) {
  SessionLogFile log;
  TempDir dir;
  dir.Write("local.html", "<!DOCTYPE html><html><head><title>local</title></head></html>");
  const std::u16string local = FileUrlFromPath(Utf8ToUtf16(dir.File("local.html")));
  const std::string refused = "Refused to open a local file: " + Utf16ToUtf8(local);
  struct Case {
    const char* what;
    std::function<void()> ask;
  };
  const Case cases[] = {
      {"the host", [&] { host.NavigateTo(local, 0); }},
      {"the top page", [&] { Eval("location.href = " + Literal(local) + "; 'asked'"); }},
      {"a frame", [&] { Eval("var f = document.createElement('iframe'); f.src = " + Literal(local) +
                             "; document.body.appendChild(f); 'asked'"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The host shows its error page after a failed load; asked for it
    // while it shows it, the host keeps the page it has.
    ASSERT_TRUE(LoadShowing(UnreachableUrl("/gone"), ErrorPageUrl())) << "the error page itself opens";
    const size_t logged = log.Text().size();
    c.ask();
    EXPECT_TRUE(Wait([&] { return log.Text().find(refused, logged) != std::string::npos; })) << log.Text();
    Quiesce();
    EXPECT_EQ(host.CurrentUrl, ErrorPageUrl());
  }
}

// A host that lets drops into its pages, as the debug key
// enablewebdraging=1 of config.ini does.
class DroppingWebKitHostTest : public WebKitDriver {
 protected:
  void BeforeFirstView() override { host.SetWebDragging(true); }
  // The toolkit keeps the window it showed the drag's icon in for later
  // drags; the test's drag was its last, so it goes with the test.
  void TearDown() override {
    WebKitDriver::TearDown();
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) gtk_widget_destroy(GTK_WIDGET(w->data));
    g_list_free(windows);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    gdk_display_sync(gdk_display_get_default());
  }
};

void GiveUris(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uri) {
  gchar* uris[] = {static_cast<gchar*>(uri), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

// A local file dragged from another window onto the page by the player's
// pointer is refused: the page stays and the file's script never runs.
TEST_F(DroppingWebKitHostTest, ADroppedLocalFileNeverOpens) {
  SessionLogFile log;
  TempDir dir;
  dir.Write("dropped.html", "<!DOCTYPE html><html><head><script>document.title = 'ran';</script></head></html>");
  std::string uri = Utf16ToUtf8(FileUrlFromPath(Utf8ToUtf16(dir.File("dropped.html"))));
  m_server.pages["/game"] = "<!DOCTYPE html><html><body style='margin:0;height:100vh'>game</body></html>";
  ASSERT_TRUE(Load(Url("/game")));

  GtkWidget* source = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(source), 1200, 100);
  gtk_window_resize(GTK_WINDOW(source), 100, 100);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(source), box);
  GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(GiveUris), uri.data());
  GdkDragContext* drag = nullptr;
  auto began = +[](GtkWidget*, GdkDragContext* context, GdkDragContext** out) { *out = context; };
  g_signal_connect(box, "drag-begin", G_CALLBACK(began), &drag);
  gtk_widget_show_all(source);
  ASSERT_TRUE(Wait([&] { return gtk_widget_get_mapped(box); }));
  Quiesce();

  RECT page;
  GetWindowRect(host.ServerWindow, &page);
  const POINT from{1250, 150}, to{(page.left + page.right) / 2, (page.top + page.bottom) / 2};
  m_x->MovePointer(from.x, from.y);
  Settle(std::chrono::milliseconds(50));
  m_x->PressButton(1);
  for (int step = 1; step <= 20; ++step) {
    m_x->MovePointer(from.x + (to.x - from.x) * step / 20, from.y + (to.y - from.y) * step / 20);
    Settle(std::chrono::milliseconds(20));
  }
  // A drag let go before the view has answered that it takes it ends with
  // no drop at all: the view answers from its page process, in its time.
  EXPECT_TRUE(Wait([&] { return drag && gdk_drag_context_get_selected_action(drag) != 0; }))
      << "the view never took the drag";
  m_x->ReleaseButton(1);
  EXPECT_TRUE(Wait([&] { return log.Has("Refused to open a local file: " + uri); })) << log.Text();
  Quiesce();
  EXPECT_EQ(host.CurrentUrl, Url("/game"));
  EXPECT_NE(Title(), "ran");
  gtk_widget_destroy(source);
}

// A 2D canvas in red, a WebGL canvas drawn green by a shader, and a video
// of blue frames from the server, side by side, 100 pixels each.
constexpr char kPicturesPage[] =
    "<!DOCTYPE html><html><body style='margin:0;background:#fff'>"
    "<canvas id='flat' width='100' height='100' style='position:absolute;left:0;top:0'></canvas>"
    "<canvas id='gl' width='100' height='100' style='position:absolute;left:100px;top:0'></canvas>"
    "<video id='clip' src='/clip.webm' muted loop autoplay"
    "       style='position:absolute;left:200px;top:0;width:100px;height:100px'></video>"
    "<script>"
    "var flat = document.getElementById('flat').getContext('2d');"
    "flat.fillStyle = '#ff0000'; flat.fillRect(0, 0, 100, 100);"
    "window.glPixel = 'no WebGL context';"
    "var gl = document.getElementById('gl').getContext('webgl', {preserveDrawingBuffer: true});"
    "if (gl) {"
    "  function shader(type, text) {"
    "    var s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; }"
    "  var program = gl.createProgram();"
    "  gl.attachShader(program, shader(gl.VERTEX_SHADER,"
    "      'attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }'));"
    "  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,"
    "      'precision mediump float; void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }'));"
    "  gl.linkProgram(program); gl.useProgram(program);"
    "  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());"
    "  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1,-1, 1,-1, -1,1, -1,1, 1,-1, 1,1]), gl.STATIC_DRAW);"
    "  var at = gl.getAttribLocation(program, 'p');"
    "  gl.enableVertexAttribArray(at); gl.vertexAttribPointer(at, 2, gl.FLOAT, false, 0, 0);"
    "  gl.clearColor(0, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); gl.drawArrays(gl.TRIANGLES, 0, 6);"
    "  var pixel = new Uint8Array(4); gl.readPixels(50, 50, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);"
    "  glPixel = Array.from(pixel).join(',');"
    "}"
    "var clip = document.getElementById('clip');"
    "window.clipState = 'waiting';"
    "clip.addEventListener('playing', function () { clipState = 'playing'; });"
    "clip.addEventListener('error', function () { clipState = 'error ' + clip.error.code; });"
    "</script></body></html>";

// Within `tolerance` of 0xRRGGBB in each channel.
bool NearColor(std::uint32_t pixel, std::uint32_t rgb, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int have = static_cast<int>((pixel >> shift) & 0xFF), want = static_cast<int>((rgb >> shift) & 0xFF);
    if (std::abs(have - want) > tolerance) return false;
  }
  return true;
}

// Pages draw their canvases, WebGL and video on screen in a view of the
// engine, with GTK started as the client starts it.
TEST_F(WebKitHostTest, CanvasWebGlAndVideoReachTheScreen) {
  m_server.pages["/pictures"] = kPicturesPage;
  m_server.pages["/clip.webm"] = SolidColorWebm(64, 64, 0x0000FF, 30, 100);
  m_server.contentTypes["/clip.webm"] = "video/webm";
  ASSERT_FALSE(m_server.pages["/clip.webm"].empty());
  ASSERT_TRUE(Load(Url("/pictures")));

  EXPECT_EQ(Eval("glPixel"), "0,255,0,255") << "the shader's colour read back from WebGL";
  EXPECT_TRUE(Wait([&] { return Eval("clipState === 'playing' && clip.currentTime > 0.3") == "true"; }))
      << "the video " << Eval("clipState") << " at " << Eval("clip.currentTime");

  RECT page;
  GetWindowRect(host.ServerWindow, &page);
  struct Expected {
    const char* what;
    int left;
    std::uint32_t rgb;
  };
  for (const Expected& e : {Expected{"2D canvas", 0, 0xFF0000}, Expected{"WebGL", 100, 0x00FF00},
                            Expected{"video", 200, 0x0000FF}}) {
    const POINT middle{page.left + e.left + 50, page.top + 50};
    std::uint32_t seen = 0;
    EXPECT_TRUE(Wait([&] {
      PixelImage pixel = m_x->CaptureScreen(RECT{middle.x, middle.y, middle.x + 1, middle.y + 1});
      seen = pixel.Empty() ? 0 : pixel.At(0, 0);
      return NearColor(seen, e.rgb, 24);
    })) << e.what << " shows " << std::hex << seen;
  }
}

// The pictures above are drawn with GDK's own GL off: nothing of ours draws
// with it while WebKit's DMA-BUF renderer is off.
TEST_F(WebKitHostTest, GdkGlIsOffBesideWebKitsRendererWorkaround) {
  if (const char* renderer = std::getenv(kWebKitDmabufSwitch); renderer && std::string(renderer) == "0") {
    GTEST_SKIP() << "the DMA-BUF renderer was chosen: it draws with GDK's GL";
  }
  m_server.pages["/plain"] = "<!DOCTYPE html><html><head><title>plain</title></head></html>";
  ASSERT_TRUE(Load(Url("/plain")));
  GError* error = nullptr;
  GdkGLContext* context = gdk_window_create_gl_context(gtk_widget_get_window(GTK_WIDGET(View())), &error);
  EXPECT_EQ(context, nullptr);
  if (context) g_object_unref(context);
  if (error) g_error_free(error);
}

// The client starts WebKit's processes before it builds its windows.
class WarmedWebKitHostTest : public WebKitDriver {
 protected:
  void BeforeFirstView() override {
    WarmUpWebKit();
    ASSERT_TRUE(Wait([&] {
      m_startedAhead = WebProcessIds();
      return !m_startedAhead.empty();
    })) << "no page process started ahead";
  }

  std::set<long> m_startedAhead;
};

// The first page runs in the page process started ahead, with the
// program's objects: no process of its own starts for it.
TEST_F(WarmedWebKitHostTest, TheFirstPageRunsInTheProcessStartedAhead) {
  m_server.pages["/first"] = Html(Titled(u"first"));
  ASSERT_TRUE(Load(Url("/first")));
  EXPECT_TRUE(PageSeesProgramObject(u"qvewin"));
  const std::set<long> now = WebProcessIds();
  EXPECT_FALSE(now.empty());
  EXPECT_TRUE(std::includes(m_startedAhead.begin(), m_startedAhead.end(), now.begin(), now.end()))
      << now.size() << " page processes, " << m_startedAhead.size() << " started ahead";
}

}  // namespace
