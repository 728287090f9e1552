#include "browser/html_wnd.h"

#include "browser/page_view.h"
#include "frame/wnd_registry.h"
#include "platform/base/text.h"
#include "services/app_config.h"
#include "services/session_log.h"

IMPLEMENT_DYNAMIC(CHtmlWnd, CWnd)

namespace {

constexpr char16_t kHostClassName[] = u"qvehost";

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  // compare stops at the end of text, so a text shorter than the prefix, or an empty one, does not
  // match.
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The URLs the host's navigation rules look at: web and file URLs and
// drive paths. Everything else goes on without them.
bool IsUrlForHost(const std::u16string& url) {
  // The length test keeps url[1] and url[2] below in range. Comparison is case-sensitive.
  // "C:\page.htm" and "C:/page.htm" pass by their second and third characters, while "C:page.htm"
  // does not.
  if (url.size() < 4 || url == u"about:blank" || StartsWith(url, u"javascript:")) return false;
  if (StartsWith(url, u"http://") || StartsWith(url, u"https://") || StartsWith(url, u"file:///")) {
    return true;
  }
  return url[1] == u':' && (url[2] == u'\\' || url[2] == u'/');
}

// The scheme compared as URLs compare it, in any case.
bool IsFileUrl(const std::u16string& url) {
  static constexpr char16_t kScheme[] = u"file:";
  if (url.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    char16_t c = url[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != kScheme[i]) return false;
  }
  return true;
}

}  // namespace

std::u16string ErrorPageUrl() { return FileUrlFromPath(FindProgramFile(kErrorPageRelativePath)); }

CHtmlWnd::CHtmlWnd() = default;

CHtmlWnd::~CHtmlWnd() {
  // OnDestroy resets m_browser, so this closes only a browser that did not go through WM_DESTROY.
  if (m_browser) m_browser->Close();
}

BOOL CHtmlWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id, void* param) {
  if (!className) className = QveRegisterWndClass(kHostClassName, 0);
  return CWnd::Create(className, windowName, style, rect, parent, id, param);
}

BOOL CHtmlWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                        int y, int width, int height, HWND parent, HMENU idOrMenu, void* param) {
  if (!className) className = QveRegisterWndClass(kHostClassName, 0);
  return CWnd::CreateEx(exStyle, className, windowName, style, x, y, width, height, parent,
                        idOrMenu, param);
}

void CHtmlWnd::SetScriptAccess(const ScriptAccessPolicy& policy) {
  m_scriptAccess = policy;
  if (m_browser) m_browser->Engine().SetScriptAccessPolicy(m_scriptAccess);
}

BOOL CHtmlWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CREATE:
      *result = Default();
      // When the default handling answers -1, no browser is built. A -1 from OnCreateBrowser
      // likewise makes the creation of the window fail.
      if (*result != -1) *result = OnCreateBrowser(reinterpret_cast<CREATESTRUCTW*>(lParam));
      return TRUE;
    case WM_SIZE:
      *result = Default();
      // A size that arrives while there is no control is ignored. Otherwise the new client area,
      // after AdjustBrowserRect has had its chance to change it, becomes the control's place.
      if (HWND control = GetControlWindow()) {
        RECT rect{0, 0, LOWORD(lParam), HIWORD(lParam)};
        AdjustBrowserRect(&rect);
        ::MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
      }
      return TRUE;
    case WM_SETFOCUS:
      *result = Default();
      if (HWND control = GetControlWindow()) ::SetFocus(control);
      return TRUE;
    case WM_DESTROY:
      // Teardown comes before the default handling, while the control's window still exists:
      // Windows destroys child windows after the parent's WM_DESTROY.
      OnDestroy();
      *result = Default();
      return TRUE;
    default:
      return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
}

int CHtmlWnd::OnCreateBrowser(CREATESTRUCTW*) {
  RECT rect;
  GetClientRect(&rect);
  AdjustBrowserRect(&rect);
  m_site = std::make_unique<CWebControlSite<CHtmlWnd>>(this);
  if (std::unique_ptr<IBrowserEngine> engine = CreateBrowserEngine()) {
    m_browser = std::make_unique<CBrowserControl>(std::move(engine));
    m_browser->Engine().SetScriptAccessPolicy(m_scriptAccess);
  }
  HWND control = m_browser ? m_browser->Create(m_hWnd, rect, WS_CHILD | WS_VISIBLE, kBrowserControlId,
                                               m_site.get(), this)
                           : nullptr;
  if (!control) {
    m_browser.reset();
    m_site.reset();
    return -1;
  }
  ApplySessionPageView(&m_browser->Engine());
  LONG style = GetWindowLongW(control, GWL_STYLE);
  if (style & (WS_HSCROLL | WS_VSCROLL)) {
    SetWindowLongW(control, GWL_STYLE, style & ~static_cast<LONG>(WS_HSCROLL | WS_VSCROLL));
  }
  if (!InitialUrl.empty()) NavigateTo(InitialUrl, 0);
  return 0;
}

void CHtmlWnd::OnDestroy() {
  // The document stops reporting to this object before the reference is dropped; afterwards there
  // would be no pointer left to disconnect through.
  DisconnectDocumentEvents();
  ReleaseDocument();
  if (m_browser) {
    m_browser->Close();
    m_browser.reset();
  }
  m_site.reset();
}

BOOL CHtmlWnd::PreTranslateMessage(MSG* msg) {
  // A second way to learn ServerWindow, for when FindServerWindow met no match: the first mouse
  // move over a window of the wanted class supplies it. Once it is set, the class name is no
  // longer queried.
  if (!ServerWindow && msg->message == WM_MOUSEMOVE && msg->hwnd != m_hWnd &&
      msg->hwnd != GetControlWindow()) {
    char16_t className[261] = {};
    GetClassNameW(msg->hwnd, className, 260);
    if (std::u16string_view(className) == kBrowserServerWindowClass) ServerWindow = msg->hwnd;
  }
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  if (m_browser) {
    switch (msg->message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        // Only S_OK counts as handled. With any other answer the key message goes on to normal
        // dispatch.
        return m_browser->TranslateAccelerator(msg) == S_OK;
      default:
        break;
    }
  }
  return FALSE;
}

void CHtmlWnd::NavigateTo(const std::u16string& url, DWORD flags) {
  // The error page is the one local file, whatever fragment names its form.
  if (IsFileUrl(url) && url.substr(0, url.find(u'#')) != ErrorPageUrl()) {
    EngineRefused(BrowserRefusal::kLocalFile, url);
    return;
  }
  if (m_browser) m_browser->Navigate2(url, static_cast<LONG>(flags));
}

void CHtmlWnd::RefreshPage() {
  if (!m_browser) return;
  // RetryUrl takes precedence: history steps back first and the stored address is then requested
  // anew, instead of the present page being reloaded. CurrentUrl is empty until a navigation
  // completes, and then InitialUrl is loaded.
  if (!RetryUrl.empty()) {
    m_goingBack = 1;
    m_browser->GoBack();
    NavigateTo(RetryUrl, 0);
  } else if (!CurrentUrl.empty()) {
    m_browser->Refresh();
  } else {
    NavigateTo(InitialUrl, 0);
  }
}

void CHtmlWnd::GoBackInHistory() {
  // The direction is stored before the move, so that OnBeforeNavigate finds it even if the event
  // arrives during the call.
  m_goingBack = 1;
  if (m_browser) m_browser->GoBack();
}

void CHtmlWnd::GoForwardInHistory() {
  m_goingBack = 0;
  if (m_browser) m_browser->GoForward();
}

bool CHtmlWnd::IsTopLevelBrowser(const IBrowserFrame* frame) const {
  return frame && frame == m_browser.get();
}

void CHtmlWnd::FindServerWindow() {
  if (ServerWindow || !m_browser) return;
  HWND window = m_browser->GetShellBrowserWindow();
  while (window) {
    char16_t className[261] = {};
    GetClassNameW(window, className, 260);
    if (std::u16string_view(className) == kBrowserServerWindowClass) break;
    // GW_CHILD follows only the topmost child at each level. If the chain ends without a match,
    // ServerWindow stays null and the next completed navigation searches again.
    window = GetWindow(window, GW_CHILD);
  }
  ServerWindow = window;
}

void CHtmlWnd::HoldDocument(std::shared_ptr<IBrowserDocument> document) { m_document = std::move(document); }

void CHtmlWnd::ConnectDocumentEvents() {
  if (m_document) m_document->Advise(this);
}

void CHtmlWnd::DisconnectDocumentEvents() {
  if (m_document) m_document->Advise(nullptr);
}

void CHtmlWnd::ReleaseDocument() { m_document.reset(); }

void CHtmlWnd::FitControlToHost() {
  HWND control = GetControlWindow();
  if (!control) return;
  RECT host;
  GetClientRect(&host);
  RECT current;
  ::GetWindowRect(control, &current);
  ScreenToClient(&current);
  // Comparing first avoids a needless move and repaint when script asks for a change but the
  // control already fills the host.
  if (current != host) ::MoveWindow(control, 0, 0, host.right, host.bottom, TRUE);
}

void CHtmlWnd::AdjustBrowserRect(RECT*) {}

void CHtmlWnd::OnStatusTextChange(const std::u16string&) {}

void CHtmlWnd::OnCommandStateChange(LONG command, bool enabled) {
  if (command == CSC_NAVIGATEBACK) {
    m_canGoBack = enabled ? 1 : 0;
  } else if (command == CSC_NAVIGATEFORWARD) {
    m_canGoForward = enabled ? 1 : 0;
  }
}

void CHtmlWnd::OnBeforeNavigate(IBrowserFrame* frame, const std::u16string& url, bool* cancel) {
  // Navigation inside a subframe must not drop the top page's document or its URL.
  if (!IsTopLevelBrowser(frame)) return;
  DisconnectDocumentEvents();
  ReleaseDocument();
  std::u16string errorPage = ErrorPageUrl();
  if (!RetryUrl.empty()) {
    // RetryUrl survives a navigation to the error page, so RefreshPage can still use it; any other
    // address ends the retry.
    if (url != errorPage) RetryUrl.clear();
    CurrentUrl.clear();
  } else if (url == errorPage && !CurrentUrl.empty()) {
    // A history move onto the error page: skip it, the same way.
    *cancel = true;
    if (m_goingBack) {
      GoBackInHistory();
    } else {
      GoForwardInHistory();
    }
  } else {
    CurrentUrl.clear();
  }
}

void CHtmlWnd::OnNavigateComplete(IBrowserFrame* frame, const std::u16string& url) {
  if (!IsTopLevelBrowser(frame)) return;
  FindServerWindow();
  // The document is fetched anew for each top-level page and must be held before
  // ConnectDocumentEvents, which does nothing without one.
  HoldDocument(m_browser->GetDocument());
  CurrentUrl = url;
  ConnectDocumentEvents();
}

void CHtmlWnd::OnDocumentComplete(IBrowserFrame* frame, const std::u16string&) {
  if (!IsTopLevelBrowser(frame)) return;
  if (m_document) m_document->Focus();
  if (ServerWindow) ::SetFocus(ServerWindow);
}

void CHtmlWnd::OnNavigateError(IBrowserFrame*, const std::u16string&, LONG, bool*) {}

void CHtmlWnd::OnNewWindow(const std::u16string&, DWORD, bool* cancel) { *cancel = false; }

void CHtmlWnd::OnWindowClosing(bool, bool* cancel) {
  // WindowClosing sets *cancel before the call, so by default the page's request is refused; an
  // override must clear it first to close the window. Posting lets the browser's event return
  // before the window goes.
  if (!*cancel) PostMessage(WM_CLOSE);
}

void CHtmlWnd::OnReadyStateChange(const std::u16string&) {}

void CHtmlWnd::OnWebProcessTerminated(const std::u16string&) {}

HRESULT CHtmlWnd::ShowContextMenu(DWORD, const POINT&) { return S_FALSE; }

HRESULT CHtmlWnd::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return S_FALSE;
  info->cbSize = 20;
  info->dwFlags = HostFlags;
  info->dwDoubleClick = 0;
  return S_OK;
}

HRESULT CHtmlWnd::GetExternal(IScriptDispatch** external) {
  if (!external) return E_POINTER;
  *external = nullptr;
  if (!m_external) m_external = std::make_unique<CShellUIHelper>();
  if (CanAccessExternal()) *external = m_external.get();
  return S_OK;
}

bool CHtmlWnd::CanAccessExternal() { return false; }

HRESULT CHtmlWnd::TranslateAccelerator(const MSG*) { return S_FALSE; }

HRESULT CHtmlWnd::GetDropTarget() { return S_FALSE; }

HRESULT CHtmlWnd::ShowMessage(HWND, const std::u16string&, const std::u16string&, DWORD, LRESULT*) {
  return S_FALSE;
}

// Page script never moves or resizes the window; the control is only put
// back over the host.
HRESULT CHtmlWnd::moveTo(LONG, LONG) {
  FitControlToHost();
  return S_OK;
}

HRESULT CHtmlWnd::moveBy(LONG, LONG) {
  FitControlToHost();
  return S_OK;
}

HRESULT CHtmlWnd::resizeTo(LONG, LONG) {
  FitControlToHost();
  return S_OK;
}

HRESULT CHtmlWnd::resizeBy(LONG, LONG) {
  FitControlToHost();
  return S_OK;
}

void CHtmlWnd::StatusTextChange(const std::u16string& text) { OnStatusTextChange(text); }

void CHtmlWnd::CommandStateChange(LONG command, bool enabled) { OnCommandStateChange(command, enabled); }

void CHtmlWnd::TitleChange(const std::u16string&) {}

void CHtmlWnd::BeforeNavigate2(IBrowserFrame* frame, const std::u16string& url, bool* cancel) {
  if (IsUrlForHost(url)) {
    OnBeforeNavigate(frame, url, cancel);
  } else {
    LogMessage(kLogInvalidUrl, url);
  }
}

void CHtmlWnd::NavigateComplete2(IBrowserFrame* frame, const std::u16string& url) {
  OnNavigateComplete(frame, url);
}

void CHtmlWnd::DocumentComplete(IBrowserFrame* frame, const std::u16string& url) {
  OnDocumentComplete(frame, url);
}

void CHtmlWnd::NavigateError(IBrowserFrame* frame, const std::u16string& url, LONG statusCode,
                             bool* cancel) {
  // Starts false whatever the browser passed in, so unless an override sets it the browser shows
  // its own error page.
  bool handled = false;
  OnNavigateError(frame, url, statusCode, &handled);
  *cancel = handled;
}

void CHtmlWnd::NewWindow3(bool* cancel, DWORD flags, const std::u16string&, const std::u16string& url) {
  OnNewWindow(url, flags, cancel);
}

void CHtmlWnd::WebProcessTerminated(const std::u16string& reason) {
  LogMessage(kLogWebProcessTerminated, reason, CurrentUrl);
  OnWebProcessTerminated(reason);
}

void CHtmlWnd::EngineRefused(BrowserRefusal refusal, const std::u16string& url) {
  const char16_t* format = kLogRefusedDownload;
  switch (refusal) {
    case BrowserRefusal::kDownload:
      break;
    case BrowserRefusal::kPrint:
      format = kLogRefusedPrint;
      break;
    case BrowserRefusal::kLocalFile:
      format = kLogRefusedLocalFile;
      break;
    case BrowserRefusal::kForeignTopNavigation:
      format = kLogRefusedForeignTopNavigation;
      break;
  }
  LogMessage(format, url);
}

void CHtmlWnd::WindowClosing(bool isChildWindow, bool* cancel) {
  *cancel = true;
  OnWindowClosing(isChildWindow, cancel);
}

void CHtmlWnd::WindowSetLeft(LONG left) {
  LogMessage(kLogWindowSetLeft, static_cast<std::int32_t>(left));
  FitControlToHost();
}

void CHtmlWnd::WindowSetTop(LONG top) {
  LogMessage(kLogWindowSetTop, static_cast<std::int32_t>(top));
  FitControlToHost();
}

void CHtmlWnd::WindowSetWidth(LONG width) {
  LogMessage(kLogWindowSetWidth, static_cast<std::int32_t>(width));
  FitControlToHost();
}

void CHtmlWnd::WindowSetHeight(LONG height) {
  LogMessage(kLogWindowSetHeight, static_cast<std::int32_t>(height));
  FitControlToHost();
}

void CHtmlWnd::WindowSetResizable(bool resizable) {
  LogMessage(kLogWindowSetResizeable, static_cast<std::int32_t>(resizable ? 1 : 0));
}

void CHtmlWnd::OnDocumentReadyStateChange() {
  // The state is read from the held document at the time of the event; after ReleaseDocument there
  // is nothing to report.
  if (m_document) OnReadyStateChange(m_document->GetReadyState());
}
