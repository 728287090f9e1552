/*
 * Applies the program's rules to a web page's events and answers the control's questions. A
 * top-level navigation starts a deadline in OnBeforeNavigate; a commit, an error, a new navigation
 * or the window's destruction ends it, and if it runs out the error page appears. A commit also
 * refreshes CurrentUrl, which the message box, new-window and process-end rules read to know which
 * page is asking. Whatever these rules leave open goes to m_notifySink, which may be null.
 * HostTick supplies the time for the limits on boxes and outside starts and for spacing process
 * ends.
 */
#include "browser/html_host_wnd.h"

#include "browser/own_popup_rule.h"
#include "platform/os/process_memory.h"
#include "platform/framework/win_app.h"
#include "services/platform_hosts.h"
#include "services/processes.h"
#include "services/session_log.h"

IMPLEMENT_DYNAMIC(CQVEHtmlHostWnd, CHtmlWnd)

namespace {

// Bit 29 of a key message's lParam is set while Alt is held.
constexpr LPARAM kAltDown = 1 << 29;
// Follows the origin on the first line of a page's box: "... says:".
constexpr char16_t kPageBoxOriginLine[] = u" 上的网页显示：\n";

// Changes ASCII letters only: 'A' (65) becomes 'a' (97), and other characters stay as they are.
std::u16string ToLower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return text;
}

// substr shortens the count to what is there, so a text shorter than the prefix compares unequal.
// An empty prefix matches every text, which is why the provider loop in OnNewWindow skips empty
// hosts.
bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool KeyHeld(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// Passing -1 for both sizes asks Windows to take as many pages as possible out of the working set;
// they come back on demand.
void TrimWorkingSet() {
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

// Pages may ask for URLs to be opened outside; only web URLs are handed on.
void OpenOutside(const std::u16string& url) {
  if (IsSafeExternalUrl(url)) {
    OpenWithShell(url);
  } else {
    LogMessage(kLogRefusedExternalUrl, url);
  }
}

}  // namespace

ScriptAccessPolicy PlatformScriptAccess() {
  ScriptAccessPolicy policy = PlatformPages();
  policy.AllowUrl(ErrorPageUrl());
  return policy;
}

CQVEHtmlHostWnd::CQVEHtmlHostWnd() {
  HostFlags = kDefaultHostFlags;
  m_scriptAccess = PlatformScriptAccess();
}

CQVEHtmlHostWnd::~CQVEHtmlHostWnd() = default;

BOOL CQVEHtmlHostWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_TIMER && wParam == kLoadDeadlineTimer) {
    OnLoadDeadline();
    *result = 0;
    return TRUE;
  }
  // The handle is still valid during WM_DESTROY, so KillTimer can run here. The message then goes
  // on to the base class.
  if (message == WM_DESTROY) {
    ServerWindow = nullptr;
    StopLoadDeadline();
  }
  return CHtmlWnd::OnWndMsg(message, wParam, lParam, result);
}

IScriptDispatch* CQVEHtmlHostWnd::GetApplicationDispatch() {
  return dynamic_cast<IScriptDispatch*>(AfxGetApp());
}

// Climbs from child to parent until it meets a window without WS_CHILD or one with no parent. The
// result is null when that window offers no script interface.
IScriptDispatch* CQVEHtmlHostWnd::GetWindowDispatch() {
  CWnd* window = this;
  while (window->GetStyle() & WS_CHILD) {
    CWnd* parent = window->GetParent();
    if (!parent) break;
    window = parent;
  }
  return dynamic_cast<IScriptDispatch*>(window);
}

bool CQVEHtmlHostWnd::ExposeScriptObjects() {
  if (!m_browser) return false;
  std::shared_ptr<IBrowserDocument> document = m_browser->GetDocument();
  if (!document) return false;
  // A name already in the document counts as success, even with a null object, so GetHostInfo and
  // OnNavigateComplete can both run this on one document.
  auto expose = [&document](const std::u16string& name, IScriptDispatch* object) {
    if (document->HasScriptName(name)) return true;
    return object && document->PutScriptObject(name, object);
  };
  IScriptDispatch* external = nullptr;
  if (GetExternal(&external) == S_OK && external) expose(u"external", external);
  bool succeeded = expose(AppScriptName, GetApplicationDispatch());
  if (!WindowScriptName.empty()) succeeded = expose(WindowScriptName, GetWindowDispatch());
  return succeeded;
}

HRESULT CQVEHtmlHostWnd::ShowContextMenu(DWORD, const POINT&) {
  return m_showContextMenu ? S_FALSE : S_OK;
}

HRESULT CQVEHtmlHostWnd::GetHostInfo(DOCHOSTUIINFO* info) {
  HRESULT result = CHtmlWnd::GetHostInfo(info);
  ExposeScriptObjects();
  return result;
}

HRESULT CQVEHtmlHostWnd::TranslateAccelerator(const MSG* msg) {
  if (!m_acceleratorFilter || !msg) return S_FALSE;
  // Only keys sent to the page's inner window are filtered; keys for the host itself pass through.
  if (msg->hwnd != ServerWindow || msg->hwnd == m_hWnd) return S_FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      break;
    default:
      return S_FALSE;
  }
  const UINT key = static_cast<UINT>(msg->wParam);
  // Modifiers are tested in the order Alt, Shift, Ctrl, and the first one held decides alone.
  // Alt+Left gives S_OK and is swallowed; Alt with another key gives S_FALSE and reaches the page.
  if (msg->lParam & kAltDown) {
    // No history moves by keyboard.
    return key == VK_LEFT || key == VK_RIGHT ? S_OK : S_FALSE;
  }
  if (KeyHeld(VK_SHIFT)) {
    // No keyboard context menu.
    return key == VK_F10 ? S_OK : S_FALSE;
  }
  if (KeyHeld(VK_CONTROL)) {
    // Select-all is the field's where the player types, not the page's.
    if (key == 'A') return m_browser && m_browser->Engine().EditableHasFocus() ? S_FALSE : S_OK;
    return key == 'F' || key == 'N' || key == 'P' || key == 'R' || key == VK_F5
               ? S_OK
               : S_FALSE;
  }
  return key == VK_F1 || key == VK_F5 ? S_OK : S_FALSE;
}

bool CQVEHtmlHostWnd::PageFullScreenAllowed() {
  return m_notifySink && m_notifySink->AllowsPageFullScreen(this);
}

bool CQVEHtmlHostWnd::PageFullScreen(bool enter) {
  return m_notifySink && m_notifySink->OnPageFullScreen(this, enter);
}

bool CQVEHtmlHostWnd::PageFocusLeaves(bool forward) {
  return m_notifySink && m_notifySink->OnPageFocusLeaves(this, forward);
}

void CQVEHtmlHostWnd::FocusPageEdge(bool first) {
  if (!GetSafeHwnd() || !GetEngine()) return;
  // The window takes the focus first, then the engine moves it to the element.
  SetFocus();
  GetEngine()->FocusPageEdge(first);
}

void CQVEHtmlHostWnd::ExitPageFullScreen() {
  if (m_browser) m_browser->Engine().ExitPageFullScreen();
}

HRESULT CQVEHtmlHostWnd::GetDropTarget() { return m_webDragging ? E_NOTIMPL : S_FALSE; }

HRESULT CQVEHtmlHostWnd::ShowMessage(HWND owner, const std::u16string& text,
                                     const std::u16string& caption, DWORD type, LRESULT* result) {
  if (!m_notifySink) return S_FALSE;
  std::u16string shown = text;
  // Boxes of pages in the script policy, the local error page included, skip both the limit and
  // the origin line. The test uses the top document's URL.
  if (!m_scriptAccess.Allows(CurrentUrl)) {
    const std::u16string origin = WebOrigin(CurrentUrl);
    const CPageDialogLimit::Verdict verdict = m_pageDialogs.Admit(origin, HostTick());
    if (verdict != CPageDialogLimit::Verdict::kShow) {
      // Once per run: a page asking in a loop would fill the log.
      if (verdict == CPageDialogLimit::Verdict::kAnswerFirst) {
        LogMessage(kLogSuppressedPageBox, origin);
      }
      // The page gets its answer as if the box had been cancelled, and S_OK keeps the control from
      // showing its own.
      if (result) *result = IDCANCEL;
      return S_OK;
    }
    shown = (origin.empty() ? std::u16string(u"（未知来源）") : origin) + kPageBoxOriginLine + text;
  }
  int answer = m_notifySink->ShowMessage(owner, shown, caption, type);
  if (result) *result = answer;
  return S_OK;
}

void CQVEHtmlHostWnd::OnCommandStateChange(LONG command, bool enabled) {
  CHtmlWnd::OnCommandStateChange(command, enabled);
  if (m_notifySink) m_notifySink->OnCommandStateChange(command, enabled);
}

void CQVEHtmlHostWnd::OnBeforeNavigate(IBrowserFrame* frame, const std::u16string& url, bool* cancel) {
  CHtmlWnd::OnBeforeNavigate(frame, url, cancel);
  // A frame's navigation or a cancelled one leaves a running deadline as it is.
  if (!IsTopLevelBrowser(frame) || *cancel) return;
  StopLoadDeadline();
  // The error page is a local file: it answers or is missing at once.
  if (url == ErrorPageUrl() || !GetSafeHwnd()) return;
  // A non-empty m_awaitedUrl marks the timer as running; StopLoadDeadline relies on this, so set
  // and clear the two together.
  m_awaitedUrl = url;
  SetTimer(kLoadDeadlineTimer, m_loadDeadlineMs);
}

void CQVEHtmlHostWnd::StopLoadDeadline() {
  if (m_awaitedUrl.empty()) return;
  m_awaitedUrl.clear();
  if (GetSafeHwnd()) KillTimer(kLoadDeadlineTimer);
}

void CQVEHtmlHostWnd::OnLoadDeadline() {
  // A window timer repeats until it is killed.
  KillTimer(kLoadDeadlineTimer);
  // Emptied before the error page is requested, so the deadline no longer counts as running when
  // that navigation begins.
  const std::u16string url = std::move(m_awaitedUrl);
  m_awaitedUrl.clear();
  // KillTimer does not remove a WM_TIMER already queued, so a tick can arrive after the deadline
  // was stopped; the empty URL makes it harmless.
  if (url.empty()) return;
  LogMessage(kLogLoadUnanswered, static_cast<std::uint32_t>(m_loadDeadlineMs), url);
  ShowErrorPageFor(url);
}

void CQVEHtmlHostWnd::ShowErrorPageFor(const std::u16string& url) {
  // Set before navigating, so the address is in place when the error page loads.
  RetryUrl = url;
  NavigateTo(ErrorPageUrl(), 0);
}

void CQVEHtmlHostWnd::OnNavigateComplete(IBrowserFrame* frame, const std::u16string& url) {
  if (!IsTopLevelBrowser(frame)) return;
  StopLoadDeadline();
  FindServerWindow();
  ExposeScriptObjects();
  std::shared_ptr<IBrowserDocument> document = m_browser->GetDocument();
  // The held document is exchanged only when the browser returns a different object, and the old
  // one is released first.
  if (document != m_document) {
    ReleaseDocument();
    HoldDocument(std::move(document));
  }
  CurrentUrl = url;
  ConnectDocumentEvents();
}

void CQVEHtmlHostWnd::OnDocumentComplete(IBrowserFrame* frame, const std::u16string& url) {
  CHtmlWnd::OnDocumentComplete(frame, url);
  if (IsTopLevelBrowser(frame)) TrimWorkingSet();
}

void CQVEHtmlHostWnd::OnNavigateError(IBrowserFrame* frame, const std::u16string& url, LONG statusCode,
                                      bool* cancel) {
  const bool topLevel = IsTopLevelBrowser(frame);
  // A failure is an answer too, so the deadline ends even when the engine's page stays. A
  // top-level 404 stays, while a 503 is logged, replaced by the error page and cancelled.
  if (topLevel) StopLoadDeadline();
  // The error page itself missing must not send the browser round again.
  if (FailedLoadShowsErrorPage(topLevel, statusCode) && url != ErrorPageUrl()) {
    if (statusCode > 0) {
      LogMessage(kLogLoadFailedHttp, static_cast<std::int32_t>(statusCode), url);
    } else {
      LogMessage(kLogLoadFailed, static_cast<std::uint32_t>(statusCode), url);
    }
    ShowErrorPageFor(url);
    *cancel = true;
  }
  TrimWorkingSet();
}

void CQVEHtmlHostWnd::OnWebProcessTerminated(const std::u16string&) {
  const DWORD now = HostTick();
  // Unsigned subtraction stays right when the tick wraps: an end 100 ms before the wrap and one
  // 100 ms after it are 200 ms apart. The time runs from the latest end, since each one overwrites
  // m_processEndTick.
  const bool endedBefore = m_processEnded && now - m_processEndTick < kProcessEndsWindowMs;
  m_processEnded = true;
  m_processEndTick = now;
  const std::u16string page = CurrentUrl;
  const std::u16string errorPage = ErrorPageUrl();
  if (page.empty()) return;
  // The error page is simply reloaded; passing it to ShowErrorPageFor would make it its own retry
  // address.
  if (!endedBefore || page == errorPage) {
    NavigateTo(page, 0);
    return;
  }
  ShowErrorPageFor(page);
}

void CQVEHtmlHostWnd::OnNewWindow(const std::u16string& url, DWORD flags, bool* cancel) {
  // Opened inside, the provider's page can answer the platform's page.
  if (m_notifySink && OpensAsOwnPopup(CurrentUrl, url) && m_notifySink->OnOwnPopup(this, url)) return;
  // For these flag combinations *cancel stays untouched and the engine opens the window itself.
  bool browserDecides = ((flags & NWMF_FORCETAB) && (flags & NWMF_SUGGESTWINDOW)) ||
                        ((flags & NWMF_FORCEWINDOW) && !(flags & NWMF_SUGGESTTAB)) ||
                        (flags & NWMF_SHOWHELP) || (flags & NWMF_HTMLDIALOG);
  if (browserDecides) {
    LogMessage(kLogNewWindow, static_cast<std::uint32_t>(flags), url);
    return;
  }
  if (StartsWith(url, u"javascript:")) return;
  // Every rule from here on sends the page outside the program.
  if (!MayStartOutside(url, flags)) {
    *cancel = true;
    return;
  }
  if (url.find(kNewWindowMarker) != std::u16string::npos) {
    *cancel = true;
    OpenOutside(url);
    return;
  }
  // The asking page, not the requested URL, is matched against the social-login hosts.
  // Lower-casing and dropping the scheme make the text begin at the host, so the configured
  // entries must be lower case to match.
  std::u16string asking = ToLower(CurrentUrl);
  std::u16string_view host = asking;
  if (StartsWith(host, u"http://")) {
    host.remove_prefix(7);
  } else if (StartsWith(host, u"https://")) {
    host.remove_prefix(8);
  }
  for (const std::u16string& provider : PlatformHosts::Current().socialLogin) {
    std::u16string_view providerHost(provider);
    if (!providerHost.empty() && StartsWith(host, providerHost)) {
      *cancel = true;
      OpenOutside(url);
      return;
    }
  }
  // Reached only after MayStartOutside agreed, so requests the owner decides count against the
  // limit too.
  if (m_notifySink) m_notifySink->OnNewWindow(this, url, flags, cancel);
}

DWORD CQVEHtmlHostWnd::HostTick() { return GetTickCount(); }

bool CQVEHtmlHostWnd::MayStartOutside(const std::u16string& url, DWORD flags) {
  const char16_t* refusal = nullptr;
  // The gesture is tested first, so a request without one never reaches m_outsideStarts.
  if (!(flags & NWMF_USERINITED)) {
    refusal = kLogRefusedWithoutGesture;
  } else if (!m_outsideStarts.Take(HostTick())) {
    refusal = kLogRefusedOverLimit;
  }
  if (!refusal) return true;
  LogMessage(refusal, url);
  return false;
}

void CQVEHtmlHostWnd::OnWindowClosing(bool isChildWindow, bool* cancel) {
  if ((GetStyle() & WS_CHILD) && ::IsWindow(::GetParent(m_hWnd))) {
    // Without a sink *cancel keeps the value it came with.
    if (m_notifySink) m_notifySink->OnWindowClosing(this, isChildWindow, cancel);
    return;
  }
  CHtmlWnd::OnWindowClosing(isChildWindow, cancel);
}

void CQVEHtmlHostWnd::OnReadyStateChange(const std::u16string& state) {
  CHtmlWnd::OnReadyStateChange(state);
  if (state != u"complete") return;
  if (m_completionNotice >= 0) {
    // A child host notifies its parent, a top-level host itself. Posting lets this callback return
    // before the message is handled.
    HWND target = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : m_hWnd;
    ::PostMessageW(target, WM_QVE_PAGECOMPLETE, 1, 0);
  }
  if (m_document) FlashVisibilityFix(m_document.get());
}

void CQVEHtmlHostWnd::FlashVisibilityFix(IBrowserDocument* document) {
  if (!document) return;
  double mode = 0;
  // Mode 7 gives 7000 and is repaired; mode 8 gives 8000 and returns, leaving its frames
  // unvisited. A document that reports no mode is repaired as well.
  if (document->GetDocumentMode(&mode) && static_cast<int>(mode * 1000) > 7000) return;
  for (const std::shared_ptr<IBrowserFrame>& frame : document->GetEmbeddedBrowsers()) {
    if (!frame) continue;
    std::shared_ptr<IBrowserDocument> frameDocument = frame->GetDocument();
    // Each frame's document is checked against its own mode, and a null one returns at once.
    FlashVisibilityFix(frameDocument.get());
  }
  for (const std::shared_ptr<IBrowserElement>& element : document->GetElementsByTagName(u"object")) {
    std::u16string classId;
    if (element && element->GetObjectClassId(&classId) && classId == kFlashClassId) {
      element->SetStyleVisibility(u"visible");
    }
  }
}
