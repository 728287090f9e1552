// The program's browser host on WebKitGTK: a skinless owner window with the
// host inside, on the test display, loading pages this test serves on
// 127.0.0.1 (and, as a host that is not the platform's, 127.0.0.5).
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <map>

#include "platform/gtk/webkit_engine.h"
#include "platform/text.h"
#include "services/app_config.h"
#include "tests/browser/browser_test_support.h"
#include "tests/e2e/gtk_fixture.h"

// Built on first use and shared by every test in the program, so calls recorded by one test would
// still be there in the next; SetUp clears them.
TestApplication& TheTestApplication() {
  static TestApplication application;
  return application;
}

namespace {

using namespace std::chrono_literals;

// Pages by path, served on every address the server listens on.
class PageServer {
 public:
  PageServer() {
    server_ = soup_server_new(nullptr, nullptr);
    // The null path makes Handle answer every path. It gets this as its user data, so the object
    // has to stay at one address while the server lives.
    soup_server_add_handler(server_, nullptr, Handle, this, nullptr);
  }
  ~PageServer() { g_object_unref(server_); }

  // Adds one more address to the same server. The address must be numeric, since no name lookup is
  // done, and false comes back when the port cannot be bound. port_ stays as it was: a server that
  // only went through Listen has no usable Url().
  bool Listen(const char* address, guint16 port) {
    GInetAddress* inet = g_inet_address_new_from_string(address);
    GSocketAddress* socket = g_inet_socket_address_new(inet, port);
    GError* error = nullptr;
    bool ok = soup_server_listen(server_, socket, static_cast<SoupServerListenOptions>(0), &error);
    if (error) g_error_free(error);
    g_object_unref(socket);
    g_object_unref(inet);
    return ok;
  }
  // Listens on 127.0.0.1 at a port of the system's choice.
  bool ListenAnywhere() {
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      g_error_free(error);
      return false;
    }
    GSList* uris = soup_server_get_uris(server_);
    // The first entry is enough because this is the first address the fixture's server listens on;
    // the system's choice is known only after listening.
    port_ = static_cast<guint16>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return true;
  }
  guint16 Port() const { return port_; }
  std::u16string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return Utf8ToUtf16("http://" + host + ":" + std::to_string(port_) + path);
  }

  // Looked up anew at each request, so a test can add pages long after the server began to listen.
  // A path missing here is answered with 404.
  std::map<std::string, std::string> pages;

 private:
  static void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
    auto& pages = static_cast<PageServer*>(self)->pages;
    auto it = pages.find(path);
    if (it == pages.end()) {
      soup_server_message_set_status(message, 404, nullptr);
      return;
    }
    soup_server_message_set_status(message, 200, nullptr);
    // The body is copied, so a page may be replaced in the map while an earlier answer is still
    // being sent.
    soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                     it->second.data(), it->second.size());
  }

  SoupServer* server_ = nullptr;
  guint16 port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
guint16 FreePort() {
  // Binding to port 0 lets the system pick an unused port. The socket is closed without having
  // listened or connected, so a connection to the port is refused, and a later server can still
  // bind it.
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, address, TRUE, nullptr);
  // The address passed to bind still says port 0; the chosen port has to be read back from the
  // socket.
  GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
  guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(address);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return port;
}

// The owner, with one more method for page script: echo, which hands back
// the text it is given.
class EchoOwner : public TestOwnerWindow {
 public:
  // Starts from the methods of the base owner and adds echo to them, so pages still find refresh
  // and the rest. The entry is bound to this object.
  EchoOwner() : m_map(TestOwnerWindow::GetDispatchMap()) { m_map.Add(u"echo", this, &EchoOwner::echo); }
  const ScriptDispatchMap& GetDispatchMap() override { return m_map; }
  std::u16string echo(const std::u16string& text) { return text; }

 private:
  ScriptDispatchMap m_map;
};

// Counts each request for a context menu before passing it on, so a test can tell a request that
// was turned down from a right click that did not arrive.
class CountingHost : public CQVEHtmlHostWnd {
 public:
  HRESULT ShowContextMenu(DWORD menuId, const POINT& point) override {
    ++menuRequests;
    return CQVEHtmlHostWnd::ShowContextMenu(menuId, point);
  }
  int menuRequests = 0;
};

// Each test gets a fresh owner, host and page server. The usual path is to put pages into server_,
// navigate host_, and wait for what the page writes into its title or for what owner_ and
// TheTestApplication() recorded. Waiting has to run the main loop, because server, browser and
// windows all work through it in this one thread.
class WebKitHostTest : public GtkBackendTest {
 protected:
  void SetUp() override {
    GtkBackendTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be checked here before any window is made.
    if (IsSkipped() || HasFatalFailure()) return;
    // The browser's cookies and cache of a test run stay out of the home.
    static const bool privateHomes = [] {
      // mkdtemp writes the final name into this buffer, so it must be writable; it is static so
      // that the exit handler, which captures nothing, can still read it.
      static char root[] = "/tmp/qve-webkit-test-XXXXXX";
      if (!mkdtemp(root)) return false;
      // Set once per process and before the first browser view exists, because GLib remembers
      // these folders after it has looked them up.
      setenv("XDG_DATA_HOME", (std::string(root) + "/data").c_str(), 1);
      setenv("XDG_CACHE_HOME", (std::string(root) + "/cache").c_str(), 1);
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
      });
      return true;
    }();
    ASSERT_TRUE(privateHomes);
    SetBrowserEngineFactory(CreateWebKitEngine);
    InstallErrorPage();
    ASSERT_TRUE(server_.ListenAnywhere());
    ASSERT_TRUE(server_.Listen("127.0.0.5", server_.Port()));
    TheTestApplication().calls.clear();

    ScriptAccessPolicy access;
    access.AllowHost(Utf8ToUtf16("127.0.0.1:" + std::to_string(server_.Port())));
    // The error page is a local file and not on the allowed host, yet its script needs
    // qvewin.refresh, so it gets an entry of its own.
    access.AllowUrl(ErrorPageUrl());
    host_.SetScriptAccess(access);
    host_.SetNotifySink(&owner_);
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, u"webkit host", WS_POPUP | WS_VISIBLE, 100, 100, 900, 650, nullptr,
                                nullptr));
    ASSERT_TRUE(host_.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 650}, &owner_, 0xFFFF));
  }

  void TearDown() override {
    // TearDown also runs after a SetUp that skipped or failed, when there may be no window yet.
    // The window goes before the base closes down the backend.
    if (owner_.GetSafeHwnd()) owner_.DestroyWindow();
    GtkBackendTest::TearDown();
    SetBrowserEngineFactory(nullptr);
  }

  // The error page beside the test program, as the client has it.
  static void InstallErrorPage() {
    // The folder's text already ends in a separator, so the relative path is simply appended.
    // Overwriting lets each test and each later run install the page again.
    std::filesystem::path target = Utf16ToUtf8(GetAppFolder()) + "skin/html/none_net.html";
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(QVE_SOURCE_DIR "/res/html/none_net.html", target,
                               std::filesystem::copy_options::overwrite_existing);
  }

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

  // Finds the view anew on each call, as the native widget of the first child of the host's
  // control window; it needs a host that has been created.
  WebKitWebView* View() {
    HWND inner = GetWindow(host_.GetControlWindow(), GW_CHILD);
    return WEBKIT_WEB_VIEW(GetWindowNativeWidget(inner));
  }

  std::string Title() {
    const char* title = webkit_web_view_get_title(View());
    return title ? title : "";
  }

  // Loads the page and waits for it to be complete.
  bool Load(const std::u16string& url) {
    host_.NavigateTo(url, 0);
    return Wait([&] {
      // The address alone can change before the page is parsed, and there may be no document yet,
      // so all three conditions are needed before script or input is sent to the page.
      return host_.CurrentUrl == url && host_.GetDocument() && host_.GetDocument()->GetReadyState() == u"complete";
    });
  }

  // Pages report their outcome in document.title, and this waits for the exact text. A timeout is
  // a nonfatal failure that prints the last title, so the test goes on unless the caller checks
  // the result.
  bool WaitForTitle(const std::string& title) {
    bool seen = Wait([&] { return Title() == title; });
    EXPECT_TRUE(seen) << "title is \"" << Title() << "\", waited for \"" << title << "\"";
    return seen;
  }

  // Runs script in the page and answers its result as text.
  std::string Eval(const std::string& script) {
    struct Result {
      bool done = false;
      std::string text;
    } result;
    // The call only starts the script; its answer comes through the main loop, which the Wait
    // below keeps running. The result is the value of the last expression turned into text, so a
    // boolean is compared as "true", and an exception comes back as text starting with "error: ".
    webkit_web_view_evaluate_javascript(
        View(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* async, gpointer data) {
          auto* out = static_cast<Result*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), async, &error);
          if (value) {
            char* text = jsc_value_to_string(value);
            out->text = text;
            g_free(text);
            g_object_unref(value);
          } else {
            out->text = std::string("error: ") + error->message;
            g_error_free(error);
          }
          out->done = true;
        },
        &result);
    EXPECT_TRUE(Wait([&] { return result.done; }));
    return result.text;
  }

  // Puts the keyboard into the page: the window in front, a click inside.
  void FocusPage() {
    SetForegroundWindow(owner_.GetSafeHwnd());
    // Focus moves some time after the request, and keys go to whichever window has it, so the test
    // waits for the owner window before clicking and then for the view itself.
    ASSERT_TRUE(Wait([&] { return x_->FocusWindow() == backend_->NativeWindowId(owner_.GetSafeHwnd()); }));
    ClickPage(1);
    ASSERT_TRUE(Wait([&] { return gtk_widget_has_focus(GTK_WIDGET(View())); }));
  }

  void ClickPage(unsigned button) {
    RECT r;
    // Aims at the middle of the page in screen coordinates, so what lies there receives the click.
    GetWindowRect(host_.ServerWindow, &r);
    x_->MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    x_->PressButton(button);
    x_->ReleaseButton(button);
  }

  // Holds the modifier around the whole key press, as a hand would; an empty modifier sends the
  // key alone.
  void Chord(const std::string& modifier, const std::string& key) {
    if (!modifier.empty()) x_->PressKey(modifier);
    x_->PressKey(key);
    x_->ReleaseKey(key);
    if (!modifier.empty()) x_->ReleaseKey(modifier);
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

  // Members are destroyed in reverse order: host_ goes first, while the owner it reports to still
  // exists.
  PageServer server_;
  EchoOwner owner_;
  CountingHost host_;
};

// The script runs while the head is still being parsed, so the title proves both that qveweb
// exists before the first page script and that the call hands back a real boolean, not a promise.
TEST_F(WebKitHostTest, PageCallsTheApplicationAndGetsTheResultAtOnce) {
  server_.pages["/login"] =
      "<!DOCTYPE html><html><head><title>login</title><script>"
      "var result = qveweb.openGameWnd(1000, 600, '星海远征', 'http://s1.localhost:18080/game');"
      "document.title = typeof result + ':' + result;"
      "</script></head><body></body></html>";
  host_.SetCompletionNotice(1);
  host_.NavigateTo(server_.Url("/login"), 0);
  WaitForTitle("boolean:true");
  ASSERT_EQ(TheTestApplication().calls.size(), 1u);
  EXPECT_EQ(TheTestApplication().calls[0].width, 1000u);
  EXPECT_EQ(TheTestApplication().calls[0].height, 600u);
  EXPECT_EQ(TheTestApplication().calls[0].title, u"星海远征");
  EXPECT_TRUE(Wait([&] { return owner_.completionNotices.size() == 1; })) << "the completion notice";
}

// The echoed text holds a closing script tag, both quotes, a backslash, U+2028 and a comment
// opener. Pasted into script source it would break out and set window.pwned; equality and
// "undefined" show it came back as plain data. Of the three openGameWnd calls, two arguments
// throw, -5 throws Overflow, and '500' with 400.5 arrives as 500 and 400.
TEST_F(WebKitHostTest, ScriptResultsStayDataAndBadCallsThrowInThePage) {
  server_.pages["/echo"] =
      "<!DOCTYPE html><html><head><script>"
      "var hostile = '</scr' + 'ipt><script>window.pwned=1</scr' + 'ipt>\"\\'\\\\\\u2028<!--';"
      "var back = qvewin.echo(hostile);"
      "var parts = [back === hostile, typeof window.pwned];"
      "try { qveweb.openGameWnd(1, 2); parts.push('returned'); } catch (e) { parts.push('threw:' + e.message); }"
      "try { qveweb.openGameWnd(-5, 2, 't', 'u'); } catch (e) { parts.push('threw:' + e.message); }"
      "parts.push(qveweb.openGameWnd('500', 400.5, 't', 'u'));"
      "document.title = parts.join('|');"
      "</script></head><body></body></html>";
  host_.NavigateTo(server_.Url("/echo"), 0);
  WaitForTitle("true|undefined|threw:Wrong number of arguments|threw:Overflow|true");
  ASSERT_EQ(TheTestApplication().calls.size(), 1u) << "only the call that could be made";
  EXPECT_EQ(TheTestApplication().calls[0].width, 500u);
  EXPECT_EQ(TheTestApplication().calls[0].height, 400u);
}

// The page's own qveweb wins over the program's object of that name, while qvewin, which it does
// not define, is still the program's.
TEST_F(WebKitHostTest, APageKeepsAScriptNameItDefinesItself) {
  server_.pages["/own"] =
      "<!DOCTYPE html><html><head><script>"
      "var qveweb = {mine: 1};"
      "document.title = 'own:' + qveweb.mine + ':' + typeof qvewin.refresh;"
      "</script></head><body></body></html>";
  host_.NavigateTo(server_.Url("/own"), 0);
  WaitForTitle("own:1:function");
}

// Besides looking for the objects, the pages call prompt with text shaped like a bridge call and a
// made-up key. The answer must be null, with no call made and no message box shown.
TEST_F(WebKitHostTest, PagesOfOtherHostsNeitherSeeNorReachTheProgram) {
  server_.pages["/foreign"] =
      "<!DOCTYPE html><html><head><script>"
      "document.title = typeof qveweb + ',' + typeof qvewin + ',' +"
      " String(prompt('\\u0001qve-bridge:0123', '[\"qveweb\",\"refreshLogInWnd\",[]]'));"
      "</script></head><body></body></html>";
  host_.NavigateTo(server_.Url("/foreign", "127.0.0.5"), 0);
  WaitForTitle("undefined,undefined,null");

  // Now the foreign page sits in a frame of an allowed one. It sees no qveweb of its own, reading
  // top.qveweb throws because the origins differ, and its prompt gives null. It cannot set the
  // outer title, so it posts its report to the parent, which adds that it still has the object
  // itself.
  server_.pages["/inner"] =
      "<!DOCTYPE html><html><head><script>"
      "var report = [typeof window.qveweb];"
      "try { report.push(typeof top.qveweb); } catch (e) { report.push('blocked'); }"
      "report.push(String(prompt('\\u0001qve-bridge:guess', '[\"qveweb\",\"refreshLogInWnd\",[]]')));"
      "parent.postMessage(report.join(','), '*');"
      "</script></head><body></body></html>";
  server_.pages["/framed"] =
      "<!DOCTYPE html><html><head><script>"
      "window.addEventListener('message', function (e) { document.title = typeof qveweb + '|' + e.data; });"
      "</script></head><body><iframe src='" +
      Utf16ToUtf8(server_.Url("/inner", "127.0.0.5")) + "'></iframe></body></html>";
  host_.NavigateTo(server_.Url("/framed"), 0);
  WaitForTitle("object|undefined,blocked,null");
  EXPECT_TRUE(TheTestApplication().calls.empty());
  EXPECT_TRUE(owner_.messages.empty()) << "no dialog for a forged call";
}

TEST_F(WebKitHostTest, WindowOpenAndBlankTargetsReachTheNewWindowRules) {
  server_.pages["/opener"] =
      "<!DOCTYPE html><html><body><a id='blank' href='/from-link' target='_blank'>x</a></body></html>";
  ASSERT_TRUE(Load(server_.Url("/opener")));
  Eval("window.open('/from-script'); document.getElementById('blank').click(); 'ok'");
  ASSERT_TRUE(Wait([&] { return owner_.newWindows.size() == 2; }));
  std::vector<std::u16string> urls{owner_.newWindows[0].url, owner_.newWindows[1].url};
  // The two requests may arrive in either order, so they are sorted before comparing.
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ(urls, (std::vector<std::u16string>{server_.Url("/from-link"), server_.Url("/from-script")}));
  Settle(300ms);
  EXPECT_EQ(owner_.newWindows.size(), 2u) << "each request reached the rules once";
}

// Ctrl+N, F5, Ctrl+R and Alt+Left must neither act nor reach the page, while Ctrl+C and a plain
// key do. The load counter is in sessionStorage because that survives a reload, whereas
// window.seen would start empty again.
TEST_F(WebKitHostTest, BrowserShortcutsDoNothingWhileOtherKeysReachThePage) {
  server_.pages["/keys"] =
      "<!DOCTYPE html><html><body><input id='field'><script>"
      "sessionStorage.loads = (Number(sessionStorage.loads) || 0) + 1;"
      "window.seen = [];"
      "document.addEventListener('keydown', function (e) {"
      "  if (e.key !== 'Control' && e.key !== 'Alt' && e.key !== 'Shift') seen.push((e.ctrlKey ? 'C-' : '') + e.key);"
      "});"
      "</script></body></html>";
  ASSERT_TRUE(Load(server_.Url("/keys")));
  FocusPage();
  Chord("Control_L", "n");
  Chord("", "F5");
  Chord("Control_L", "r");
  Chord("Alt_L", "Left");
  Chord("Control_L", "c");
  Chord("", "a");
  // Keys arrive in the order they were sent, so once the last one is seen the earlier ones have
  // been dealt with.
  ASSERT_TRUE(Wait([&] { return Eval("seen.indexOf('a') >= 0") == "true"; }));
  Settle(300ms);
  EXPECT_EQ(Eval("seen.join(',')"), "C-c,a");
  EXPECT_EQ(Eval("sessionStorage.loads"), "1") << "no reload";
  EXPECT_TRUE(owner_.newWindows.empty());
}

TEST_F(WebKitHostTest, RightClickShowsNoMenuUnlessTheOwnerAllowsIt) {
  server_.pages["/menu"] = "<!DOCTYPE html><html><body style='height:2000px'>text</body></html>";
  ASSERT_TRUE(Load(server_.Url("/menu")));
  FocusPage();
  ClickPage(3);
  ASSERT_TRUE(Wait([&] { return host_.menuRequests == 1; }));
  Settle(300ms);
  EXPECT_FALSE(PopupMenuShown());

  // The setting takes effect on the page already loaded; no new navigation is needed.
  host_.SetShowContextMenu(true);
  ClickPage(3);
  EXPECT_TRUE(Wait([&] { return PopupMenuShown(); })) << "the browser's menu, when allowed";
  // Closes the menu, so that it does not hold the pointer and keyboard when the window is
  // destroyed.
  Chord("", "Escape");
}

TEST_F(WebKitHostTest, AnUnreachableHostShowsTheErrorPageAndRefreshGoesBackToIt) {
  const guint16 port = FreePort();
  const std::u16string failing = Utf8ToUtf16("http://127.0.0.1:" + std::to_string(port) + "/back");
  host_.NavigateTo(failing, 0);
  ASSERT_TRUE(Wait([&] { return host_.CurrentUrl == ErrorPageUrl(); }));
  EXPECT_EQ(host_.RetryUrl, failing);
  WaitForTitle("无法连接到服务器");
  EXPECT_EQ(Eval("typeof qvewin.refresh"), "function") << "the error page reaches its window";

  // A server appears on the port that refused before. It listens there only, so the address is the
  // one built by hand above and not back.Url().
  PageServer back;
  back.pages["/back"] = "<!DOCTYPE html><html><head><title>back</title></head><body></body></html>";
  ASSERT_TRUE(back.Listen("127.0.0.1", port));
  // The view shows the error page, but refreshing goes to RetryUrl. That is cleared once the page
  // has loaded.
  host_.RefreshPage();
  ASSERT_TRUE(Wait([&] { return host_.CurrentUrl == failing; }));
  WaitForTitle("back");
  EXPECT_TRUE(host_.RetryUrl.empty());
}

TEST_F(WebKitHostTest, AFrameThatCannotBeReachedReplacesTheWholeView) {
  const std::u16string frame = Utf8ToUtf16("http://127.0.0.1:" + std::to_string(FreePort()) + "/frame");
  server_.pages["/outer"] = "<!DOCTYPE html><html><body><iframe src='" + Utf16ToUtf8(frame) + "'></iframe></body></html>";
  host_.NavigateTo(server_.Url("/outer"), 0);
  ASSERT_TRUE(Wait([&] { return host_.CurrentUrl == ErrorPageUrl(); }));
  // The address to retry is the frame's, not that of the outer page, although the outer page
  // itself loaded.
  EXPECT_EQ(host_.RetryUrl, frame);
}

// The failed address lies between the two good pages. One step back from /second must land on
// /first, and one step forward on /second again, without stopping at the error page.
TEST_F(WebKitHostTest, HistoryMovesSkipTheErrorPage) {
  server_.pages["/first"] = "<!DOCTYPE html><html><head><title>first</title></head></html>";
  server_.pages["/second"] = "<!DOCTYPE html><html><head><title>second</title></head></html>";
  ASSERT_TRUE(Load(server_.Url("/first")));
  host_.NavigateTo(Utf8ToUtf16("http://127.0.0.1:" + std::to_string(FreePort()) + "/gone"), 0);
  ASSERT_TRUE(Wait([&] { return host_.CurrentUrl == ErrorPageUrl(); }));
  ASSERT_TRUE(Load(server_.Url("/second")));

  host_.GoBackInHistory();
  ASSERT_TRUE(Wait([&] { return host_.CurrentUrl == server_.Url("/first"); }));
  WaitForTitle("first");
  host_.GoForwardInHistory();
  ASSERT_TRUE(Wait([&] { return host_.CurrentUrl == server_.Url("/second"); }));
  WaitForTitle("second");
}

// Two pages are loaded first because browsers commonly ignore window.close in a window that script
// did not open and that has a history; the request must reach the owner even then.
TEST_F(WebKitHostTest, WindowCloseFromAPageAsksTheOwner) {
  server_.pages["/one"] = "<!DOCTYPE html><html><body>one</body></html>";
  server_.pages["/two"] = "<!DOCTYPE html><html><body>two</body></html>";
  ASSERT_TRUE(Load(server_.Url("/one")));
  ASSERT_TRUE(Load(server_.Url("/two")));
  Eval("window.close(); 'asked'");
  EXPECT_TRUE(Wait([&] { return owner_.closingRequests == 1; }));
  EXPECT_TRUE(owner_.closingCancelSeen);
  Settle(200ms);
  EXPECT_EQ(owner_.closeMessages, 0) << "the owner left it refused";
}

TEST_F(WebKitHostTest, MessageBoxesOfPageScriptAreTheOwners) {
  server_.pages["/alert"] = "<!DOCTYPE html><html><body></body></html>";
  ASSERT_TRUE(Load(server_.Url("/alert")));
  owner_.messageAnswer = IDCANCEL;
  // The script stands still inside alert and confirm until the owner answers. IDCANCEL turns into
  // false for confirm, and alert gives no value.
  EXPECT_EQ(Eval("alert('保存成功'); String(confirm('确定吗?'))"), "false");
  ASSERT_EQ(owner_.messages.size(), 2u);
  EXPECT_EQ(owner_.messages[0].text, u"保存成功");
  EXPECT_EQ(owner_.messages[1].text, u"确定吗?");
  EXPECT_EQ(owner_.messages[1].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
}

// The two pages differ only in the doctype: without it the document is in quirks mode and the
// hidden object is made visible. For the standards page there is no change to wait for, so time is
// allowed to pass before checking.
TEST_F(WebKitHostTest, FlashObjectsOfQuirksDocumentsBecomeVisible) {
  const std::string object =
      "<object classid='clsid:D27CDB6E-AE6D-11cf-96B8-444553540000' style='visibility:hidden'></object>";
  server_.pages["/quirks"] = "<html><body>" + object + "</body></html>";
  server_.pages["/standards"] = "<!DOCTYPE html><html><body>" + object + "</body></html>";
  ASSERT_TRUE(Load(server_.Url("/quirks")));
  EXPECT_TRUE(Wait(
      [&] { return Eval("document.getElementsByTagName('object')[0].style.visibility") == "visible"; }));
  ASSERT_TRUE(Load(server_.Url("/standards")));
  Settle(300ms);
  EXPECT_EQ(Eval("document.getElementsByTagName('object')[0].style.visibility"), "hidden");
}

}  // namespace
