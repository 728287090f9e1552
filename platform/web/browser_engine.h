// The browser control contract: what a host window relies on from the
// engine that shows its web pages, and what the engine asks of the host.
//
//   IBrowserEngine     the control: navigation, history, its document and
//                      its windows (a control window with the page's inner
//                      window, class "Internet Explorer_Server", inside).
//   IBrowserEvents     the control's events, one method per event, named
//                      and numbered as the control's event interface has
//                      them.
//   IBrowserSite       the questions the control asks its container (the
//                      host's control site): menus, keys, message boxes,
//                      drops, services and commands.
//   IHTMLOMWindowServices
//                      page script asking to move or resize its window,
//                      reached through the site's service query.
//   IBrowserDocument   the page's document model, as far as hosts use it.
//
// Results are the platform's result codes (S_OK, S_FALSE, E_NOTIMPL ...),
// with the meanings the control gives them. Everything runs on the UI
// thread; no call raises an error across the boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/script_bridge.h"
#include "platform/web/script_dispatch.h"
#include "platform/window/window.h"

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = static_cast<HRESULT>(0x80040100);

// Navigation error statuses (besides HTTP status codes, which an error
// response reports as they are).
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = static_cast<HRESULT>(0x800C0005);
constexpr HRESULT INET_E_OBJECT_NOT_FOUND = static_cast<HRESULT>(0x800C0006);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = static_cast<HRESULT>(0x800C0008);
constexpr HRESULT INET_E_CONNECTION_TIMEOUT = static_cast<HRESULT>(0x800C000B);
constexpr HRESULT INET_E_INVALID_CERTIFICATE = static_cast<HRESULT>(0x800C0019);

// Host UI flags (DOCHOSTUIINFO::dwFlags).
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

struct DOCHOSTUIINFO {
  ULONG cbSize = 0;
  DWORD dwFlags = 0;
  DWORD dwDoubleClick = 0;
};

// New-window request flags (event 273).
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

// Command-state commands (event 105).
constexpr LONG CSC_NAVIGATEFORWARD = 1;
constexpr LONG CSC_NAVIGATEBACK = 2;

// Context-menu kinds the control reports to ShowContextMenu.
constexpr DWORD CONTEXT_MENU_DEFAULT = 0;
constexpr DWORD CONTEXT_MENU_IMAGE = 1;
constexpr DWORD CONTEXT_MENU_CONTROL = 2;
constexpr DWORD CONTEXT_MENU_TEXTSELECT = 4;
constexpr DWORD CONTEXT_MENU_ANCHOR = 5;

// The document-host command that asks whether to show a script error.
constexpr DWORD OLECMDID_SHOWSCRIPTERROR = 40;

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};
};
bool operator==(const GUID& a, const GUID& b);
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// {3050F5FC-98B5-11CF-BB82-00AA00BDCE0B}
extern const GUID IID_IHTMLOMWindowServices;
// {F38BC242-B950-11D1-8918-00C04FC2C836}
extern const GUID CGID_DocHostCommandHandler;

// Page script asking to move or resize the window it is in.
class IHTMLOMWindowServices {
 public:
  virtual HRESULT moveTo(LONG x, LONG y) = 0;
  virtual HRESULT moveBy(LONG x, LONG y) = 0;
  virtual HRESULT resizeTo(LONG x, LONG y) = 0;
  virtual HRESULT resizeBy(LONG x, LONG y) = 0;

 protected:
  ~IHTMLOMWindowServices() = default;
};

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
  virtual HRESULT Focus() = 0;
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

// The control's events. `frame` is the browser the event is about: the
// engine itself for the top level, else a frame's browser.
class IBrowserEvents {
 public:
  virtual void StatusTextChange(const std::u16string& text) = 0;                               // 102
  virtual void CommandStateChange(LONG command, bool enabled) = 0;                              // 105
  virtual void TitleChange(const std::u16string& title) = 0;                                    // 113
  virtual void BeforeNavigate2(IBrowserFrame* frame, const std::u16string& url, bool* cancel) = 0;  // 250
  virtual void NavigateComplete2(IBrowserFrame* frame, const std::u16string& url) = 0;          // 252
  virtual void DocumentComplete(IBrowserFrame* frame, const std::u16string& url) = 0;           // 259
  virtual void WindowSetResizable(bool resizable) = 0;                                          // 262
  virtual void WindowClosing(bool isChildWindow, bool* cancel) = 0;                             // 263
  virtual void WindowSetLeft(LONG left) = 0;                                                    // 264
  virtual void WindowSetTop(LONG top) = 0;                                                      // 265
  virtual void WindowSetWidth(LONG width) = 0;                                                  // 266
  virtual void WindowSetHeight(LONG height) = 0;                                                // 267
  // Cancelling a failed navigation keeps the engine's own error page away.
  virtual void NavigateError(IBrowserFrame* frame, const std::u16string& url, LONG statusCode,
                             bool* cancel) = 0;                                                 // 271
  // A page asks for a new window; cancelling stops it, otherwise the engine
  // opens the window itself.
  virtual void NewWindow3(bool* cancel, DWORD flags, const std::u16string& urlContext,
                          const std::u16string& url) = 0;                                       // 273
  // The process that ran the page ended (it crashed, was killed or ran out
  // of memory; `reason` says which): the view shows nothing and answers
  // nothing until it loads a page again.
  virtual void WebProcessTerminated(const std::u16string& reason) = 0;
  // The engine refused what a page asked for, at the URL given: nothing
  // was written, shown or loaded. Only engines that refuse something call it.
  virtual void EngineRefused(BrowserRefusal, const std::u16string&) {}
  // Whether pages may ask for the full screen at all, asked once as the
  // control is created; where not, their requests fail as in a browser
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
  ~IBrowserEvents() = default;
};

// The questions the control asks its container.
class IBrowserSite {
 public:
  // S_OK: the host handled it (no menu); S_FALSE: the control shows its own.
  virtual HRESULT ShowContextMenu(DWORD menuId, const POINT& screenPoint) = 0;
  virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info) = 0;
  // Offered every key message before the control acts on it; S_OK
  // swallows the key.
  virtual HRESULT TranslateAccelerator(const MSG* msg) = 0;
  // E_NOTIMPL keeps the control's own drop handling; any other answer
  // leaves the page with no drop target, so nothing can be dropped on it.
  virtual HRESULT GetDropTarget() = 0;
  // Message boxes of page script (alert, confirm): S_OK with *result the
  // button pressed (IDOK ...); S_FALSE lets the control show its own box.
  virtual HRESULT ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                              DWORD type, LRESULT* result) = 0;
  // Services: the window services of page script are asked for with the
  // service and interface id IID_IHTMLOMWindowServices.
  virtual HRESULT QueryService(const GUID& service, const GUID& iid, void** object) = 0;
  // Commands of the control's command groups; for
  // OLECMDID_SHOWSCRIPTERROR in CGID_DocHostCommandHandler an answer of
  // S_OK with *out true keeps scripts running and shows no dialog.
  virtual HRESULT Exec(const GUID* group, DWORD commandId, DWORD options, ScriptValue* out) = 0;

 protected:
  ~IBrowserSite() = default;
};

class IBrowserEngine : public IBrowserFrame {
 public:
  // Creates the control window (child `id` of parent, in rect, with
  // style) holding the page's inner window; the engine then asks the site
  // for its host information and tells it its events. Null on failure.
  virtual HWND Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserSite* site,
                      IBrowserEvents* events) = 0;
  // The control window, or none.
  virtual HWND GetControlWindow() = 0;
  // Closes the control without saving: no more events or questions; its
  // windows are destroyed.
  virtual void Close() = 0;

  virtual HRESULT Navigate2(const std::u16string& url, LONG flags) = 0;
  virtual HRESULT Refresh() = 0;
  virtual HRESULT GoBack() = 0;
  virtual HRESULT GoForward() = 0;

  // The window the shell-browser service reports: the top of the control's
  // window tree, whose first-child chain leads to the inner window.
  virtual HWND GetShellBrowserWindow() = 0;
  // A key message offered to the control (its in-place active object):
  // the site's TranslateAccelerator decides first; S_OK when the key was
  // consumed.
  virtual HRESULT TranslateAccelerator(const MSG* msg) = 0;

  // Which pages may see and call the script objects put into documents.
  virtual void SetScriptAccessPolicy(const ScriptAccessPolicy& policy) = 0;

  // Empties the browser's temporary files, its disk and memory caches;
  // cookies, local storage and saved logins stay. `done` runs on the UI
  // thread once the caches are empty. False, and `done` never runs, when
  // the engine cannot clear them.
  virtual bool ClearCaches(std::function<void()> done) = 0;

  // How the page is shown: its zoom (1 is its own size, or the desktop's
  // text scale for a host that is DPI aware) and whether its sound plays.
  virtual void SetZoomFactor(double factor) = 0;
  virtual void SetMuted(bool muted) = 0;

  // Ends a page element's full screen, if it has one.
  virtual void ExitPageFullScreen() {}
  // Whether the focus is in a field the player types into (an input, a
  // text area, an editable element) of the page or one of its frames.
  virtual bool EditableHasFocus() const { return false; }
  // The page's focus goes to its first focusable element (or its last),
  // as when Tab (or Shift+Tab) comes into the page from outside.
  virtual void FocusPageEdge(bool) {}
};

// The caption engines give the message boxes of page script.
inline constexpr char16_t kBrowserMessageCaption[] = u"来自网页的消息";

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
