/*
 * Creates the browser host while the window handles WM_CREATE, keeps it over the container
 * component as the window is resized, and moves keyboard focus between the page and the skinned
 * buttons. OnWndMsg is the entry point: it handles these messages and passes the rest to CQVEWnd.
 * A box shown for the page runs a nested message loop, so a close that arrives meanwhile is stored
 * in m_closeAfterBox, the box is cancelled, and the close is posted again once the box has its
 * answer. ShowMessage, PreTranslateMessage and the WM_SETCURSOR case share m_pageBox, which is
 * non-null while such a box is up.
 */
#include "browser/web_wnd.h"

#include "browser/failed_loads.h"
#include "browser/page_view.h"
#include "components/component.h"
#include "components/container.h"
#include "frame/app_icon.h"
#include "frame/message_box.h"
#include "platform/gdi/icon.h"
#include "services/app_config.h"

IMPLEMENT_DYNAMIC(CQVEWebWnd, CQVEWnd)

namespace {

constexpr DWORD kAddedStyles = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX |
                               WS_MAXIMIZEBOX;
// Applied after kAddedStyles has been or-ed in, so a bit missing here is off whatever the caller
// asked for. The mask clears the bits 0x00C00080.
constexpr DWORD kKeptStyles = 0xFF3FFF7F;
constexpr DWORD kStrippedExStyles = 0x20301;

// Tests for a rectangle nobody filled in, not for an empty one: {5, 5, 5, 5} has no area but gives
// false.
bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

CQVEWebWnd::CQVEWebWnd() {
  m_autoDelete = true;
  SetIcons(LoadAppIcon(kSmallAppIconSize), LoadAppIcon(kWindowManagerIconSize));
  m_dispatch.Add(u"refresh", this, &CQVEWebWnd::refresh);
  m_dispatch.Add(u"showMessageDialog", this, &CQVEWebWnd::showMessageDialog);
}

CQVEWebWnd::~CQVEWebWnd() {
  // m_host is a member and outlives this body. Destroying its window here means that the notify
  // sink it was given, this object, still exists while the window goes.
  m_host.InitialUrl.clear();
  if (m_host.GetSafeHwnd()) m_host.DestroyWindow();
}

BOOL CQVEWebWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.style = static_cast<LONG>((static_cast<DWORD>(cs.style) | kAddedStyles) & kKeptStyles);
  cs.dwExStyle &= ~kStrippedExStyles;
  // The caller's class name goes in and the name of a class registered with kClassStyle comes out,
  // so this has to happen before the window is created.
  cs.lpszClass = QveRegisterWndClass(cs.lpszClass, kClassStyle);
  return TRUE;
}

// Keys reach here after the browser host's key filter let them through; the
// zoom and sound keys are the window's, every other key goes on to the page.
BOOL CQVEWebWnd::PreTranslateKeyMessage(MSG* msg) {
  return msg && HandlePageViewInput(*msg, m_host.GetEngine()) ? TRUE : FALSE;
}

void CQVEWebWnd::AdjustHostRect(RECT*) {}

void CQVEWebWnd::OnPageComplete(WPARAM) {}

void CQVEWebWnd::RefreshView() { m_host.RefreshPage(); }

void CQVEWebWnd::GoBackView() { m_host.GoBackInHistory(); }

void CQVEWebWnd::GoForwardView() { m_host.GoForwardInHistory(); }

int CQVEWebWnd::ShowMessageDialog(const std::u16string& text, const std::u16string& caption,
                                  UINT type) {
  return ShowMessageBox(this, text, caption, type, m_wndBase.m_skin);
}

void CQVEWebWnd::OnWndDestroyed(CWnd*) {}

void CQVEWebWnd::OnCommandStateChange(LONG, bool) {}

void CQVEWebWnd::OnNewWindow(CQVEHtmlHostWnd*, const std::u16string&, DWORD, bool*) {}

// Page script cannot close a plain web window.
void CQVEWebWnd::OnWindowClosing(CQVEHtmlHostWnd*, bool, bool*) {}

int CQVEWebWnd::ShowMessage(HWND owner, const std::u16string& text, const std::u16string& caption,
                            UINT type) {
  CQVEMessageBox box;
  // Boxes can nest, because the loop inside Run may deliver another request from the page. The
  // enclosing box is kept here and put back afterwards.
  CQVEMessageBox* outer = m_pageBox;
  m_pageBox = &box;
  // Copied to a local because the object may be deleted while Run is looping; after that, reading
  // m_hWnd would touch freed memory.
  const HWND self = m_hWnd;
  const int answer = box.Run(CWnd::FromHandle(owner), text, caption, type, m_wndBase.m_skin);
  // A window destroyed under the box took its object with it.
  if (!::IsWindow(self)) return answer;
  m_pageBox = outer;
  // With two boxes nested, the inner one restores a non-null m_pageBox, so a stored close waits
  // until the outer box has returned too.
  if (!m_pageBox && m_closeAfterBox) {
    // Copied out before reset(), which ends the life of the stored message.
    const MSG close = *m_closeAfterBox;
    m_closeAfterBox.reset();
    ::PostMessageW(close.hwnd, close.message, close.wParam, close.lParam);
  }
  return answer;
}

void CQVEWebWnd::CloseUnderPageBox(const MSG& close) {
  // The first close wins; a second one that arrives before the box has unwound is dropped. Both
  // callers have checked that m_pageBox is set.
  if (!m_closeAfterBox) m_closeAfterBox = close;
  m_pageBox->EndModalLoop(IDCANCEL);
}

bool CQVEWebWnd::CloseButtonReleased(LPARAM setCursorParam) const {
  // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high word.
  // HTERROR is -2, which LOWORD yields as 65534, hence the cast to short before comparing.
  if (static_cast<short>(LOWORD(setCursorParam)) != HTERROR || HIWORD(setCursorParam) != WM_LBUTTONUP) return false;
  POINT point;
  // The message holds no coordinates, so the cursor is asked for and converted to the client
  // coordinates that the hit test takes.
  if (!::GetCursorPos(&point) || !::ScreenToClient(m_hWnd, &point)) return false;
  const CQVEComponent* hit = m_wndBase.HitTestComponent(point, 1);
  return hit && hit->m_id == SC_CLOSE;
}

// The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off:
// 0xF063 compares as 0xF060, SC_CLOSE.
BOOL CQVEWebWnd::PreTranslateMessage(MSG* msg) {
  // Closes that reach the window while its page's box is up: the box goes
  // first, so that the window never goes from under it.
  if (m_pageBox && msg->hwnd == m_hWnd &&
      (msg->message == WM_CLOSE || (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE))) {
    CloseUnderPageBox(*msg);
    return TRUE;
  }
  return CQVEWnd::PreTranslateMessage(msg);
}

void CQVEWebWnd::SetUrl(const std::u16string& url) { m_host.InitialUrl = url; }

void CQVEWebWnd::NavigateTo(const std::u16string& url) {
  SetUrl(url);
  // An empty address clears the start address but leaves the page that is showing.
  if (!m_host.InitialUrl.empty()) m_host.NavigateTo(m_host.InitialUrl, 0);
}

void CQVEWebWnd::refresh() { RefreshView(); }

std::int32_t CQVEWebWnd::showMessageDialog(const std::u16string& text, const std::u16string& caption,
                                           std::uint32_t type) {
  return ShowMessageDialog(text, caption, type);
}

int CQVEWebWnd::OnCreate(CREATESTRUCTW*) {
  SendIcons();
  CQVEComponent* component = m_wndBase.FindComponent(kIdBrowserContainer);
  RECT rect{};
  if (component) {
    component->GetWindowRect(&rect);
    if (auto* container = dynamic_cast<CQVEContainer*>(component)) container->SetHostedWindow(&m_host);
  }
  // Without a container component the rectangle is still all zero here, and a derived class can
  // supply one through this hook.
  AdjustHostRect(&rect);
  // No area for a host counts as success: the window is created without one, which is why other
  // methods test GetSafeHwnd() first.
  if (AllZero(rect)) return 0;
  const AppConfig& config = AppConfig::Instance();
  m_host.SetShowContextMenu(config.GetInt(u"Debug", u"showwebmenu") != 0);
  m_host.SetWebDragging(config.GetInt(u"Debug", u"enablewebdraging") != 0);
  m_host.SetLoadDeadline(LoadDeadlineFromConfig(config));
  // Set before Create, so that the host already knows its sink while its own window is being made.
  m_host.SetNotifySink(this);
  if (!m_host.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, this, kHostId)) return -1;
  return 0;
}

void CQVEWebWnd::OnSize() {
  // WM_SIZE can arrive before OnCreate has made the host, or when it made none.
  if (!m_host.GetSafeHwnd()) return;
  CQVEComponent* component = m_wndBase.FindComponent(kIdBrowserContainer);
  if (!component) return;
  RECT rect;
  component->GetWindowRect(&rect);
  m_host.MoveWindow(rect, TRUE);
}

void CQVEWebWnd::OnPaintIconic() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(&client);
  // Centres the icon, rounding an odd gap up: a client width of 37 and an icon width of 32 give
  // (37 - 32 + 1) / 2 = 3.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, m_smallIcon);
  EndPaint(m_hWnd, &ps);
}

BOOL CQVEWebWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_CREATE:
      CQVEWnd::OnWndMsg(message, wParam, lParam, result);
      // A result of -1 from the base class means that creation has failed already, so no host is
      // made. OnCreate's own -1 fails it in the same way.
      if (*result != -1) *result = OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
      return TRUE;
    case WM_SIZE:
      *result = Default();
      OnSize();
      return TRUE;
    case WM_SETFOCUS:
      // Focus is handed to the page unless there is no host window or a skinned component holds
      // the keyboard stop; the base class deals with those cases.
      if (!m_host.GetSafeHwnd() || m_wndBase.GetKeyboardStop()) break;
      m_host.SetFocus();
      // The host may pass focus on to a window inside it, so the child that really got it is
      // remembered, not m_host itself.
      if (HWND focus = ::GetFocus(); focus && ::IsChild(m_hWnd, focus)) m_focusChild = focus;
      *result = 0;
      return TRUE;
    case WM_PAINT:
      if (!IsIconic()) break;
      OnPaintIconic();
      *result = 0;
      return TRUE;
    case WM_SETCURSOR:
      if (!m_pageBox || reinterpret_cast<HWND>(wParam) != m_hWnd || !CloseButtonReleased(lParam)) break;
      // A synthetic close in the form the title button would send. ShowMessage posts it once the
      // box is gone.
      CloseUnderPageBox(MSG{m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}});
      *result = TRUE;
      return TRUE;
    case WM_QVE_FOCUSLEAVE:
      *result = FocusPage(wParam != 0) ? 1 : 0;
      return TRUE;
    case WM_QVE_CLOSEBROWSER:
      // wParam serves as an identity and is compared without being dereferenced. The close is
      // posted, so the window is not destroyed inside the sender's call.
      if (reinterpret_cast<CQVEHtmlHostWnd*>(wParam) == &m_host) PostMessage(WM_CLOSE);
      *result = 0;
      return TRUE;
    case WM_QVE_PAGECOMPLETE:
      OnPageComplete(wParam);
      *result = 0;
      return TRUE;
    default:
      break;
  }
  return CQVEWnd::OnWndMsg(message, wParam, lParam, result);
}

bool CQVEWebWnd::OnPageFocusLeaves(CQVEHtmlHostWnd*, bool forward) {
  return m_wndBase.FocusStop(nullptr, forward);
}

bool CQVEWebWnd::FocusPage(bool first) {
  // Each of the three is needed before the page can take focus; false becomes a result of 0 for
  // WM_QVE_FOCUSLEAVE.
  if (!m_host.GetSafeHwnd() || !m_host.GetBrowser() || !m_host.IsWindowVisible()) return false;
  m_host.FocusPageEdge(first);
  return true;
}
