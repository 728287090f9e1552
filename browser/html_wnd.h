// CHtmlWnd: a child window that hosts one browser control (child id 102)
// and turns the control's events into overridable operations. It owns the
// control, its control site, the page's document and the URLs refresh and
// error handling need; the program's rules live in CQVEHtmlHostWnd.
#pragma once

#include <memory>
#include <string>

#include "browser/browser_control.h"
#include "browser/shell_ui_helper.h"
#include "browser/web_control_site.h"
#include "platform/web/browser_engine.h"
#include "platform/base/file_url.h"
#include "platform/framework/wnd.h"

// The local page shown when a page is not found, beside the executable.
inline constexpr char16_t kErrorPageRelativePath[] = u"skin/html/none_net.html";
// The error page's fragment that makes it say the bridge is off for the run.
inline constexpr char16_t kBridgeOffFragment[] = u"#bridge-off";

// The error page's URL: the application folder followed by
// kErrorPageRelativePath, as a file URL.
std::u16string ErrorPageUrl();

class CHtmlWnd : public CWnd, protected IBrowserEvents, protected IBrowserDocumentEvents {
  DECLARE_DYNAMIC(CHtmlWnd)
 public:
  static constexpr UINT kBrowserControlId = 102;

  CHtmlWnd();
  ~CHtmlWnd() override;

  // Without a class name the host's class "qvehost" is used.
  BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
              UINT id, void* param = nullptr) override;
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU idOrMenu, void* param = nullptr) override;
  using CWnd::CreateEx;

  // The only local file a host loads is the error page: other file URLs
  // are refused and logged.
  void NavigateTo(const std::u16string& url, DWORD flags);
  void RefreshPage();
  void GoBackInHistory();
  void GoForwardInHistory();

  CBrowserControl* GetBrowser() const { return m_browser.get(); }
  // The engine under the control, or none.
  IBrowserEngine* GetEngine() const { return m_browser ? &m_browser->Engine() : nullptr; }
  const std::shared_ptr<IBrowserDocument>& GetDocument() const { return m_document; }
  HWND GetControlWindow() const { return m_browser ? m_browser->GetControlWindow() : nullptr; }
  bool CanGoBack() const { return m_canGoBack != 0; }
  bool CanGoForward() const { return m_canGoForward != 0; }
  // Which pages may see the script objects this host puts into documents.
  void SetScriptAccess(const ScriptAccessPolicy& policy);

  std::u16string CurrentUrl;
  std::u16string InitialUrl;
  std::u16string RetryUrl;
  HWND ServerWindow = nullptr;
  DWORD HostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;

  // Overridable operations.
  virtual void AdjustBrowserRect(RECT* rect);
  virtual int OnCreateBrowser(CREATESTRUCTW* cs);
  virtual void OnStatusTextChange(const std::u16string& text);
  virtual void OnCommandStateChange(LONG command, bool enabled);
  virtual void OnBeforeNavigate(IBrowserFrame* frame, const std::u16string& url, bool* cancel);
  virtual void OnNavigateComplete(IBrowserFrame* frame, const std::u16string& url);
  virtual void OnDocumentComplete(IBrowserFrame* frame, const std::u16string& url);
  virtual void OnNavigateError(IBrowserFrame* frame, const std::u16string& url, LONG statusCode,
                               bool* cancel);
  virtual void OnNewWindow(const std::u16string& url, DWORD flags, bool* cancel);
  virtual void OnWindowClosing(bool isChildWindow, bool* cancel);
  virtual void OnReadyStateChange(const std::u16string& state);
  virtual void OnWebProcessTerminated(const std::u16string& reason);

  // The answers the control site gives the browser.
  virtual HRESULT ShowContextMenu(DWORD menuId, const POINT& screenPoint);
  virtual HRESULT GetHostInfo(DOCHOSTUIINFO* info);
  virtual HRESULT TranslateAccelerator(const MSG* msg);
  virtual HRESULT GetDropTarget();
  virtual HRESULT ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                              DWORD type, LRESULT* result);
  virtual HRESULT moveTo(LONG x, LONG y);
  virtual HRESULT moveBy(LONG x, LONG y);
  virtual HRESULT resizeTo(LONG x, LONG y);
  virtual HRESULT resizeBy(LONG x, LONG y);
  // window.external: the host's shell helper, made on the first request and
  // kept, so a page finds the same object every time; handed out only when
  // CanAccessExternal says so, none otherwise. E_POINTER without external.
  virtual HRESULT GetExternal(IScriptDispatch** external);
  // Whether page script may hold the external object; no by default.
  virtual bool CanAccessExternal();

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnDestroy();

  bool IsTopLevelBrowser(const IBrowserFrame* frame) const;
  // Finds the inner window below the shell-browser window, once.
  void FindServerWindow();
  // Holds the browser's current document.
  void HoldDocument(std::shared_ptr<IBrowserDocument> document);
  void ConnectDocumentEvents();
  void DisconnectDocumentEvents();
  void ReleaseDocument();
  // Puts the control window back over the whole host when it is not.
  void FitControlToHost();

  // The control's events (the event map).
  void StatusTextChange(const std::u16string& text) override;
  void CommandStateChange(LONG command, bool enabled) override;
  void TitleChange(const std::u16string& title) override;
  void BeforeNavigate2(IBrowserFrame* frame, const std::u16string& url, bool* cancel) override;
  void NavigateComplete2(IBrowserFrame* frame, const std::u16string& url) override;
  void DocumentComplete(IBrowserFrame* frame, const std::u16string& url) override;
  void WindowSetResizable(bool resizable) override;
  void WindowClosing(bool isChildWindow, bool* cancel) override;
  void WindowSetLeft(LONG left) override;
  void WindowSetTop(LONG top) override;
  void WindowSetWidth(LONG width) override;
  void WindowSetHeight(LONG height) override;
  void NavigateError(IBrowserFrame* frame, const std::u16string& url, LONG statusCode,
                     bool* cancel) override;
  void NewWindow3(bool* cancel, DWORD flags, const std::u16string& urlContext,
                  const std::u16string& url) override;
  void WebProcessTerminated(const std::u16string& reason) override;
  void EngineRefused(BrowserRefusal refusal, const std::u16string& url) override;
  void OnDocumentReadyStateChange() override;

  // Before the browser, which may name it in a document, so it goes after.
  std::unique_ptr<CShellUIHelper> m_external;
  std::unique_ptr<CWebControlSite<CHtmlWnd>> m_site;
  std::unique_ptr<CBrowserControl> m_browser;
  std::shared_ptr<IBrowserDocument> m_document;
  ScriptAccessPolicy m_scriptAccess;
  DWORD m_goingBack = 0;
  DWORD m_canGoBack = 0;
  DWORD m_canGoForward = 0;
};
