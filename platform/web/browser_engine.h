// The browser engine contract: what a host window needs of the engine that
// shows its web pages, and what the engine tells and asks the host.
//
//   IBrowserEngine      the engine: its windows (a control window with the
//                       page's inner window, class "Internet Explorer_Server",
//                       inside), navigation, history, the page's view, the
//                       document model and the script bridge's policy.
//   IBrowserEngineHost  the host as the engine sees it: what happened to the
//                       page, and the host's decisions on what a page asks
//                       for (navigations, new windows, closing, menus, drops,
//                       dialogs, the full screen, its window).
//   IBrowserDocument    the page's document model, as far as hosts use it.
//
// Everything runs on the UI thread; no call raises an error across the
// boundary. Hosts that speak another shape put an adapter of their own
// between it and the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/script_bridge.h"
#include "platform/web/script_dispatch.h"
#include "platform/window/window.h"

// A failed load's status: an error response's HTTP status as it is, or
// one of these when no response came.
constexpr LONG INET_E_RESOURCE_NOT_FOUND = static_cast<LONG>(0x800C0005);
constexpr LONG INET_E_OBJECT_NOT_FOUND = static_cast<LONG>(0x800C0006);
constexpr LONG INET_E_DOWNLOAD_FAILURE = static_cast<LONG>(0x800C0008);
constexpr LONG INET_E_CONNECTION_TIMEOUT = static_cast<LONG>(0x800C000B);
constexpr LONG INET_E_INVALID_CERTIFICATE = static_cast<LONG>(0x800C0019);

// The host's UI flags (IBrowserEngineHost::HostUiFlags).
constexpr DWORD DOCHOSTUIFLAG_DIALOG = 0x1;
constexpr DWORD DOCHOSTUIFLAG_DISABLE_HELP_MENU = 0x2;
constexpr DWORD DOCHOSTUIFLAG_NO3DBORDER = 0x4;
constexpr DWORD DOCHOSTUIFLAG_SCROLL_NO = 0x8;
constexpr DWORD DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE = 0x4000;
constexpr DWORD DOCHOSTUIFLAG_URL_ENCODING_ENABLE_UTF8 = 0x2000;
constexpr DWORD DOCHOSTUIFLAG_THEME = 0x40000;
constexpr DWORD DOCHOSTUIFLAG_NO3DOUTERBORDER = 0x200000;
// The page is drawn at the desktop's text scale; without it, at its own
// size whatever the desktop's text scale (zoom still applies).
constexpr DWORD DOCHOSTUIFLAG_DPI_AWARE = 0x40000000;

// How a page asked for a new window (IBrowserEngineHost::AllowNewWindow).
constexpr DWORD NWMF_UNLOADING = 0x1;
constexpr DWORD NWMF_USERINITED = 0x2;
constexpr DWORD NWMF_FIRST = 0x4;
constexpr DWORD NWMF_OVERRIDEKEY = 0x8;
constexpr DWORD NWMF_SHOWHELP = 0x10;
constexpr DWORD NWMF_HTMLDIALOG = 0x20;
constexpr DWORD NWMF_FROMDIALOGCHILD = 0x40;
constexpr DWORD NWMF_USERREQUESTED = 0x80;
constexpr DWORD NWMF_USERALLOWED = 0x100;
constexpr DWORD NWMF_FORCEWINDOW = 0x10000;
constexpr DWORD NWMF_FORCETAB = 0x20000;
constexpr DWORD NWMF_SUGGESTWINDOW = 0x40000;
constexpr DWORD NWMF_SUGGESTTAB = 0x80000;
constexpr DWORD NWMF_INACTIVETAB = 0x100000;

// What was under the pointer when the user asked for a menu; the values
// are the menu ids the host's container interface gives them.
enum class ContextMenuKind : DWORD { kDefault = 0, kImage = 1, kControl = 2, kTextSelect = 4, kAnchor = 5 };

// The boxes of page script.
enum class PageDialog { kAlert, kConfirm };

// What page script or the engine asks of the host's window: script's
// moveTo (x, y) and resizeTo (width, height), and the engine's reports of
// the window the page wants (left, top, width, height: the first value;
// resizable: the first value non-zero).
enum class PageWindowRequest { kMoveTo, kResizeTo, kSetLeft, kSetTop, kSetWidth, kSetHeight, kSetResizable };

enum class HistoryMove { kBack, kForward };

class IBrowserFrame;

// An element of a document, as far as the hosts touch elements.
class IBrowserElement {
 public:
  virtual ~IBrowserElement() = default;
  // The classid of an object element; false for any other element.
  virtual bool GetObjectClassId(std::u16string* classId) = 0;
  // Sets the element's style visibility ("visible", "hidden", ...).
  virtual bool SetStyleVisibility(const std::u16string& value) = 0;
};

// The document's events (its readystatechange, dispatch id -609).
class IBrowserDocumentEvents {
 public:
  virtual void OnDocumentReadyStateChange() = 0;

 protected:
  ~IBrowserDocumentEvents() = default;
};

// One document. Engines hand documents out shared, as references are
// counted in the control; a document stays usable (its calls failing
// quietly) after the page it showed has gone.
class IBrowserDocument {
 public:
  virtual ~IBrowserDocument() = default;

  // "uninitialized", "loading", "interactive" or "complete".
  virtual std::u16string GetReadyState() = 0;
  // False once the page has gone.
  virtual bool Focus() = 0;
  // The document mode (5 for quirks, 7..11 for the standards modes); false
  // when the document cannot tell.
  virtual bool GetDocumentMode(double* mode) = 0;
  // The browsers embedded in the document (its frames).
  virtual std::vector<std::shared_ptr<IBrowserFrame>> GetEmbeddedBrowsers() = 0;
  virtual std::vector<std::shared_ptr<IBrowserElement>> GetElementsByTagName(
      const std::u16string& tagName) = 0;

  // The document's script namespace: whether a global of that name exists
  // (exact case), and putting an object there under a name, creating it.
  virtual bool HasScriptName(const std::u16string& name) = 0;
  virtual bool PutScriptObject(const std::u16string& name, IScriptDispatch* object) = 0;

  // Connects (or, with null, disconnects) the sink of the document's events.
  virtual void Advise(IBrowserDocumentEvents* sink) = 0;
};

// A browser: the top-level one (the engine itself) or a frame's.
class IBrowserFrame {
 public:
  virtual ~IBrowserFrame() = default;
  // The current document, or null before the first page.
  virtual std::shared_ptr<IBrowserDocument> GetDocument() = 0;
};

// What an engine refuses a page whatever the host's rules say: the client
// has no downloads, no printing, no local files but its own error page, and
// a frame of another origin never moves the top page.
enum class BrowserRefusal { kDownload, kPrint, kLocalFile, kForeignTopNavigation };

// The host as its engine sees it. `frame` is null for the top document,
// else the browser of the frame the call is about.
class IBrowserEngineHost {
 public:
  // Navigation, in the order the engine meets it: a request (false cancels
  // it), the new document committed, then loaded; or a failure, which the
  // host may take over (true: the engine shows no error page of its own).
  virtual bool AllowNavigation(IBrowserFrame* frame, const std::u16string& url) = 0;
  virtual void DocumentCommitted(IBrowserFrame* frame, const std::u16string& url) = 0;
  virtual void DocumentLoaded(IBrowserFrame* frame, const std::u16string& url) = 0;
  virtual bool LoadFailed(IBrowserFrame* frame, const std::u16string& url, LONG status) = 0;
  virtual void HistoryChanged(bool canGoBack, bool canGoForward) = 0;
  virtual void TitleChanged(const std::u16string& title) = 0;
  // The link under the pointer, or empty.
  virtual void StatusTextChanged(const std::u16string& text) = 0;
  // The process that ran the page ended (it crashed, was killed or ran out
  // of memory; `reason` says which): the view shows nothing and answers
  // nothing until it loads a page again.
  virtual void PageProcessEnded(const std::u16string& reason) = 0;
  // The engine refused what a page asked for, at the URL given: nothing
  // was written, shown or loaded. Only engines that refuse something call it.
  virtual void Refused(BrowserRefusal, const std::u16string&) {}

  // A page asks for a new window: false stops it, true lets the engine
  // open it itself.
  virtual bool AllowNewWindow(const std::u16string& url, DWORD flags) = 0;
  // window.close(): the host closes its window, or not; false when it
  // refused.
  virtual bool AllowClose() = 0;
  // True lets the engine show its own context menu.
  virtual bool AllowEngineMenu(ContextMenuKind kind, const POINT& screenPoint) = 0;
  // False leaves the page with no drop target, so nothing can be dropped
  // on it. Asked as the engine is created.
  virtual bool AllowDrops() = 0;
  // False keeps scripts running after a script error, with no dialog.
  virtual bool AllowScriptErrorDialog() = 0;
  // The host's answer to a box of page script: empty lets the engine show
  // its own; else the box was shown, and the value is confirm's answer.
  virtual std::optional<bool> ShowPageDialog(PageDialog kind, const std::u16string& text) = 0;
  virtual void RequestPageWindow(PageWindowRequest request, LONG first, LONG second) = 0;
  // The host's UI flags (DOCHOSTUIFLAG_...), asked as the engine is created
  // and as each top document commits, before DocumentCommitted.
  virtual DWORD HostUiFlags() = 0;
  // Whether pages may ask for the full screen at all, asked once as the
  // engine is created; where not, their requests fail as in a browser
  // that has none.
  virtual bool PageFullScreenAllowed() { return false; }
  // A page's element asks for the full screen (enter) or has left it. For
  // a request: true when the host's window goes to the full screen with
  // it; false refuses it.
  virtual bool PageFullScreen(bool) { return false; }
  // The player's Tab ran past the page's last focusable element (forward)
  // or Shift+Tab past its first: true when the host took the focus out of
  // the page; otherwise the engine goes round the page.
  virtual bool PageFocusLeaves(bool) { return false; }

 protected:
  ~IBrowserEngineHost() = default;
};

class IBrowserEngine {
 public:
  virtual ~IBrowserEngine() = default;

  // Creates the control window (child `id` of parent, in rect, with
  // style) holding the page's inner window; the engine then tells the host
  // what happens and asks it what it needs. Null on failure.
  virtual HWND Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserEngineHost* host) = 0;
  // The control window, or none. The inner window is its first child.
  virtual HWND ControlWindow() = 0;
  // Closes the engine without saving: no more calls of the host; its
  // windows are destroyed.
  virtual void Close() = 0;

  // Requests, answered later through the host; false when the engine
  // cannot start one (no window, no history in that direction).
  virtual bool Navigate(const std::u16string& url) = 0;
  virtual bool Reload() = 0;
  virtual bool MoveInHistory(HistoryMove move) = 0;

  // The current top document, or null before the first page.
  virtual std::shared_ptr<IBrowserDocument> Document() = 0;
  // Which pages may see and call the script objects put into documents.
  virtual void SetScriptAccessPolicy(const ScriptAccessPolicy& policy) = 0;

  // Empties the browser's temporary files, its disk and memory caches;
  // cookies, local storage and saved logins stay. `done` runs on the UI
  // thread once the caches are empty. False, and `done` never runs, when
  // the engine cannot clear them.
  virtual bool ClearCaches(std::function<void()> done) = 0;

  // How the page is shown: its zoom (1 is its own size, or the desktop's
  // text scale for a host that is DPI aware) and whether its sound plays.
  virtual void SetPageView(double zoom, bool muted) = 0;
  // Ends a page element's full screen, if it has one.
  virtual void ExitPageFullScreen() {}
  // Whether the focus is in a field the player types into (an input, a
  // text area, an editable element) of the page or one of its frames.
  virtual bool EditableHasFocus() const { return false; }
  // The page's focus goes to its first focusable element (or its last),
  // as when Tab (or Shift+Tab) comes into the page from outside.
  virtual void FocusPageEdge(bool) {}
};

// The class name of the page's inner window.
inline constexpr char16_t kBrowserServerWindowClass[] = u"Internet Explorer_Server";

// The engine new hosts get: the one installed (the GTK backend installs
// WebKit's, tests the test engine); none, so no host, before.
using BrowserEngineFactory = std::function<std::unique_ptr<IBrowserEngine>()>;
void SetBrowserEngineFactory(BrowserEngineFactory factory);
std::unique_ptr<IBrowserEngine> CreateBrowserEngine();

// Why the installed engine gives pages no program objects in this run (its
// bridge is off), or empty; whoever installs the engine says so.
void SetBrowserBridgeRefusal(std::u16string reason);
const std::u16string& BrowserBridgeRefusal();

// Where the browser keeps what outlives a run: cookies and local storage
// under the user's data home, its cache under the cache home, in the store
// this running client holds (platform/os/browser_store.h). Clearing the cache
// clears the second. Both are empty when the browser keeps its data in
// memory only.
std::string BrowserDataDirectory();
std::string BrowserCacheDirectory();

// The control window and inner window both engines show their pages in:
// the inner window always fills the control window, and the focus given to
// the control window goes on to it.
class BrowserControlWindows {
 public:
  BrowserControlWindows() = default;
  BrowserControlWindows(const BrowserControlWindows&) = delete;
  BrowserControlWindows& operator=(const BrowserControlWindows&) = delete;
  ~BrowserControlWindows();

  bool Create(HWND parent, const RECT& rect, DWORD style, UINT id);
  void Destroy();
  HWND Control() const { return m_control; }
  HWND Server() const { return m_server; }

 private:
  HWND m_control = nullptr;
  HWND m_server = nullptr;
};
