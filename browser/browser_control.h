// The browser control as the hosts speak to it: the control's calls, its
// events (IBrowserEvents, one method per event, named and numbered as the
// control's event interface has them), the questions it asks its container
// (IBrowserSite: menus, keys, message boxes, drops, services and commands)
// and the window services of page script (IHTMLOMWindowServices, reached
// through the site's service query). CBrowserControl gives that shape to
// any engine of the plain contract (platform/browser_engine.h).
//
// Results are the platform's result codes (S_OK, S_FALSE, E_NOTIMPL ...),
// with the meanings the control gives them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/web/browser_engine.h"

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT OLECMDERR_E_NOTSUPPORTED = static_cast<HRESULT>(0x80040100);

struct DOCHOSTUIINFO {
  ULONG cbSize = 0;
  DWORD dwFlags = 0;
  DWORD dwDoubleClick = 0;
};

// Command-state commands (event 105).
constexpr LONG CSC_NAVIGATEFORWARD = 1;
constexpr LONG CSC_NAVIGATEBACK = 2;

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

// The caption the control gives the message boxes of page script.
inline constexpr char16_t kBrowserMessageCaption[] = u"来自网页的消息";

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

// The control's events. `frame` is the browser the event is about: the
// control itself for the top level, else a frame's browser.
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
  // IBrowserEngineHost::PageProcessEnded.
  virtual void WebProcessTerminated(const std::u16string& reason) = 0;
  // IBrowserEngineHost::Refused.
  virtual void EngineRefused(BrowserRefusal, const std::u16string&) {}
  virtual bool PageFullScreenAllowed() { return false; }
  virtual bool PageFullScreen(bool) { return false; }
  // IBrowserEngineHost::PageFocusLeaves.
  virtual bool PageFocusLeaves(bool) { return false; }

 protected:
  ~IBrowserEvents() = default;
};

// The questions the control asks its container.
class IBrowserSite {
 public:
  // menuId: a ContextMenuKind's value. S_OK: the host handled it (no
  // menu); S_FALSE: the control shows its own.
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

// The control over one engine: the host's calls go to the engine, the
// engine's calls to the host's site and events. The control is the
// top-level browser the events name.
class CBrowserControl : public IBrowserFrame, private IBrowserEngineHost {
 public:
  explicit CBrowserControl(std::unique_ptr<IBrowserEngine> engine) : m_engine(std::move(engine)) {}
  CBrowserControl(const CBrowserControl&) = delete;
  CBrowserControl& operator=(const CBrowserControl&) = delete;
  ~CBrowserControl() override;

  IBrowserEngine& Engine() { return *m_engine; }

  // Creates the control window (child `id` of parent, in rect, with
  // style) holding the page's inner window; the control then asks the site
  // for its host information and tells it its events. Null on failure.
  HWND Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserSite* site, IBrowserEvents* events);
  HWND GetControlWindow() { return m_engine->ControlWindow(); }
  // Closes the control without saving: no more events or questions; its
  // windows are destroyed.
  void Close();

  HRESULT Navigate2(const std::u16string& url, LONG flags);
  HRESULT Refresh();
  HRESULT GoBack();
  HRESULT GoForward();

  // The window the shell-browser service reports: the top of the control's
  // window tree, whose first-child chain leads to the inner window.
  HWND GetShellBrowserWindow() { return m_engine->ControlWindow(); }
  // A key message offered to the control (its in-place active object):
  // the site's TranslateAccelerator decides; S_OK when the key was
  // consumed.
  HRESULT TranslateAccelerator(const MSG* msg);

  std::shared_ptr<IBrowserDocument> GetDocument() override { return m_engine->Document(); }

 private:
  IBrowserFrame* Named(IBrowserFrame* frame) { return frame ? frame : this; }

  bool AllowNavigation(IBrowserFrame* frame, const std::u16string& url) override;
  void DocumentCommitted(IBrowserFrame* frame, const std::u16string& url) override;
  void DocumentLoaded(IBrowserFrame* frame, const std::u16string& url) override;
  bool LoadFailed(IBrowserFrame* frame, const std::u16string& url, LONG status) override;
  void HistoryChanged(bool canGoBack, bool canGoForward) override;
  void TitleChanged(const std::u16string& title) override;
  void StatusTextChanged(const std::u16string& text) override;
  void PageProcessEnded(const std::u16string& reason) override;
  void Refused(BrowserRefusal refusal, const std::u16string& url) override;
  bool AllowNewWindow(const std::u16string& url, DWORD flags) override;
  bool AllowClose() override;
  bool AllowEngineMenu(ContextMenuKind kind, const POINT& screenPoint) override;
  bool AllowDrops() override;
  bool AllowScriptErrorDialog() override;
  std::optional<bool> ShowPageDialog(PageDialog kind, const std::u16string& text) override;
  void RequestPageWindow(PageWindowRequest request, LONG first, LONG second) override;
  DWORD HostUiFlags() override;
  bool PageFullScreenAllowed() override;
  bool PageFullScreen(bool enter) override;
  bool PageFocusLeaves(bool forward) override;

  std::unique_ptr<IBrowserEngine> m_engine;
  IBrowserSite* m_site = nullptr;
  IBrowserEvents* m_events = nullptr;
  std::u16string m_committedUrl;  // the top document's, the context of its new-window requests
};
