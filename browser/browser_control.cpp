/*
 * Stands between a browser engine and the host of a WebBrowser-style control. Host calls go down
 * to m_engine, whose bool answers become HRESULTs; what the engine asks or reports comes back
 * through this object, which it was handed in Create. The site and the event sink live from Create
 * to Close and are null outside that span, so callbacks test them and fall back to a fixed answer.
 */
#include "browser/browser_control.h"

#include <cstring>

const GUID IID_IHTMLOMWindowServices = {0x3050F5FC, 0x98B5, 0x11CF,
                                        {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
const GUID CGID_DocHostCommandHandler = {0xF38BC242, 0xB950, 0x11D1,
                                         {0x89, 0x18, 0x00, 0xC0, 0x4F, 0xC2, 0xC8, 0x36}};

// Data4 goes through memcmp because == on two built-in arrays would compare their addresses.
bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

CBrowserControl::~CBrowserControl() { Close(); }

HWND CBrowserControl::Create(HWND parent, const RECT& rect, DWORD style, UINT id, IBrowserSite* site,
                             IBrowserEvents* events) {
  if (!site || !events) return nullptr;
  // Both are stored before the engine gets `this`, so a callback made during creation already
  // finds them.
  m_site = site;
  m_events = events;
  HWND control = m_engine->Create(parent, rect, style, id, this);
  if (!control) {
    m_site = nullptr;
    m_events = nullptr;
  }
  return control;
}

// The pointers go first, so callbacks the engine makes while closing reach nobody and get the
// fixed answers. The destructor closes again after an explicit Close, so the engine's Close has to
// bear a second call.
void CBrowserControl::Close() {
  m_site = nullptr;
  m_events = nullptr;
  m_engine->Close();
}

HRESULT CBrowserControl::Navigate2(const std::u16string& url, LONG) {
  return m_engine->Navigate(url) ? S_OK : E_FAIL;
}

HRESULT CBrowserControl::Refresh() { return m_engine->Reload() ? S_OK : E_FAIL; }

HRESULT CBrowserControl::GoBack() { return m_engine->MoveInHistory(HistoryMove::kBack) ? S_OK : E_FAIL; }

HRESULT CBrowserControl::GoForward() { return m_engine->MoveInHistory(HistoryMove::kForward) ? S_OK : E_FAIL; }

HRESULT CBrowserControl::TranslateAccelerator(const MSG* msg) {
  if (!m_site) return S_FALSE;
  // Anything but S_OK counts as not handled: E_NOTIMPL from the site becomes S_FALSE.
  return m_site->TranslateAccelerator(msg) == S_OK ? S_OK : S_FALSE;
}

bool CBrowserControl::AllowNavigation(IBrowserFrame* frame, const std::u16string& url) {
  // Starting from false, a missing sink or one that leaves the flag alone lets the navigation go
  // ahead.
  bool cancel = false;
  if (m_events) m_events->BeforeNavigate2(Named(frame), url, &cancel);
  return !cancel;
}

void CBrowserControl::DocumentCommitted(IBrowserFrame* frame, const std::u16string& url) {
  // Commits inside a frame leave this URL alone; AllowNewWindow later reports it as the opener's.
  // It is set before the event, so a window opened from the handler already carries the new one.
  if (!frame) m_committedUrl = url;
  if (m_events) m_events->NavigateComplete2(Named(frame), url);
}

void CBrowserControl::DocumentLoaded(IBrowserFrame* frame, const std::u16string& url) {
  if (m_events) m_events->DocumentComplete(Named(frame), url);
}

// Unlike the Allow methods, this returns the cancel flag as it stands: true when the sink
// cancelled, false without a sink.
bool CBrowserControl::LoadFailed(IBrowserFrame* frame, const std::u16string& url, LONG status) {
  bool cancel = false;
  if (m_events) m_events->NavigateError(Named(frame), url, status, &cancel);
  return cancel;
}

void CBrowserControl::HistoryChanged(bool canGoBack, bool canGoForward) {
  if (m_events) m_events->CommandStateChange(CSC_NAVIGATEBACK, canGoBack);
  // Tested again because the first event's handler may have called Close.
  if (m_events) m_events->CommandStateChange(CSC_NAVIGATEFORWARD, canGoForward);
}

void CBrowserControl::TitleChanged(const std::u16string& title) {
  if (m_events) m_events->TitleChange(title);
}

void CBrowserControl::StatusTextChanged(const std::u16string& text) {
  if (m_events) m_events->StatusTextChange(text);
}

void CBrowserControl::PageProcessEnded(const std::u16string& reason) {
  if (m_events) m_events->WebProcessTerminated(reason);
}

void CBrowserControl::Refused(BrowserRefusal refusal, const std::u16string& url) {
  if (m_events) m_events->EngineRefused(refusal, url);
}

bool CBrowserControl::AllowNewWindow(const std::u16string& url, DWORD flags) {
  bool cancel = false;
  if (m_events) m_events->NewWindow3(&cancel, flags, m_committedUrl, url);
  return !cancel;
}

// window.close() is never a child window's in this control.
bool CBrowserControl::AllowClose() {
  bool cancel = false;
  if (m_events) m_events->WindowClosing(false, &cancel);
  return !cancel;
}

bool CBrowserControl::AllowEngineMenu(ContextMenuKind kind, const POINT& screenPoint) {
  // S_OK means the site dealt with the menu itself, so the engine's is held back; any other
  // answer, or no site, lets it show.
  return !m_site || m_site->ShowContextMenu(static_cast<DWORD>(kind), screenPoint) != S_OK;
}

// Only E_NOTIMPL leaves drops to the engine. Without a site they are refused, the opposite of the
// menu's fallback.
bool CBrowserControl::AllowDrops() { return m_site && m_site->GetDropTarget() == E_NOTIMPL; }

bool CBrowserControl::AllowScriptErrorDialog() {
  ScriptValue keepRunning;
  if (!m_site || m_site->Exec(&CGID_DocHostCommandHandler, OLECMDID_SHOWSCRIPTERROR, 0, &keepRunning) != S_OK) {
    return true;
  }
  const bool* answer = std::get_if<bool>(&keepRunning);
  // The dialog is held back only for S_OK with a bool that is true; false, or a value of another
  // type, for which get_if gives null, allows it.
  return !answer || !*answer;
}

// The boxes are owned by the page's inner window, as the control's are.
std::optional<bool> CBrowserControl::ShowPageDialog(PageDialog kind, const std::u16string& text) {
  if (!m_site) return std::nullopt;
  const HWND server = GetWindow(m_engine->ControlWindow(), GW_CHILD);
  const DWORD type = kind == PageDialog::kAlert ? MB_OK | MB_ICONEXCLAMATION : MB_OKCANCEL | MB_ICONQUESTION;
  LRESULT result = 0;
  // No value means the site showed no box, which differs from false, a box ended by something
  // other than OK. As result starts at 0, S_OK with no button filled in also reads as false.
  if (m_site->ShowMessage(server, text, kBrowserMessageCaption, type, &result) != S_OK) return std::nullopt;
  return result == IDOK;
}

void CBrowserControl::RequestPageWindow(PageWindowRequest request, LONG first, LONG second) {
  if (request == PageWindowRequest::kMoveTo || request == PageWindowRequest::kResizeTo) {
    void* services = nullptr;
    if (!m_site || m_site->QueryService(IID_IHTMLOMWindowServices, IID_IHTMLOMWindowServices, &services) != S_OK ||
        !services) {
      return;
    }
    // The cast from void* is unchecked, so the site must hand out exactly this interface for the
    // IID.
    auto* windowServices = static_cast<IHTMLOMWindowServices*>(services);
    if (request == PageWindowRequest::kMoveTo) {
      windowServices->moveTo(first, second);
    } else {
      windowServices->resizeTo(first, second);
    }
    return;
  }
  // The remaining requests go to the sink and use `first` alone.
  if (!m_events) return;
  switch (request) {
    case PageWindowRequest::kSetLeft:
      m_events->WindowSetLeft(first);
      break;
    case PageWindowRequest::kSetTop:
      m_events->WindowSetTop(first);
      break;
    case PageWindowRequest::kSetWidth:
      m_events->WindowSetWidth(first);
      break;
    case PageWindowRequest::kSetHeight:
      m_events->WindowSetHeight(first);
      break;
    case PageWindowRequest::kSetResizable:
      m_events->WindowSetResizable(first != 0);
      break;
    default:
      break;
  }
}

DWORD CBrowserControl::HostUiFlags() {
  DOCHOSTUIINFO info;
  if (!m_site || m_site->GetHostInfo(&info) != S_OK) return 0;
  return info.dwFlags;
}

// Here and in the two methods below, a missing sink means no.
bool CBrowserControl::PageFullScreenAllowed() { return m_events && m_events->PageFullScreenAllowed(); }

bool CBrowserControl::PageFocusLeaves(bool forward) { return m_events && m_events->PageFocusLeaves(forward); }

bool CBrowserControl::PageFullScreen(bool enter) { return m_events && m_events->PageFullScreen(enter); }
