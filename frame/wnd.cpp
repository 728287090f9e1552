/*
 * Connects a framework window to its skin base. OnWndMsg offers a message first to the base's
 * PreDispatchMessage, then to HandleMessage, and last to CWnd. HandleMessage either answers alone
 * or combines the base's work with Default(), and which of the two runs first matters for several
 * messages. Creation, PostNcDestroy and the destructor share m_autoDelete and m_wndManager, which
 * decide who deletes the object and whether the manager still has to be told.
 */
#include "frame/wnd.h"

#include "components/component.h"
#include "components/placement.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/icon.h"
#include "platform/os/process_memory.h"

IMPLEMENT_DYNCREATE(CQVEWnd, CWnd)

namespace {
constexpr DWORD kStrippedExStyles =
    WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
// The mask clears the bits 0x00C00080, the same WS_CAPTION | 0x80 that CQVEWndBase::OnCreate takes
// off the finished window.
constexpr DWORD kKeptStyles = 0xFF3FFF7F;
}  // namespace

CQVEWnd::CQVEWnd() : m_wndBase(this) {}

CQVEWnd::~CQVEWnd() {
  // The window goes first, while the skin base and the message map it
  // relies on still exist; the object is being deleted already.
  m_autoDelete = false;
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
  if (m_smallIcon) DestroyIcon(m_smallIcon);
  // Both slots may hold one handle, which must be destroyed once.
  if (m_bigIcon && m_bigIcon != m_smallIcon) DestroyIcon(m_bigIcon);
  // PostNcDestroy clears m_wndManager after telling it, so the manager is not told twice; an
  // object that never had a window reports here.
  if (m_wndManager) m_wndManager->OnWndDestroyed(this);
  m_wndManager = nullptr;
}

BOOL CQVEWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                       int y, int width, int height, HWND parent, HMENU idOrMenu, void* param) {
  // A failed creation can run PostNcDestroy, which would delete the object under its caller.
  // Self-deletion is therefore off during the call and stays off after a failure, leaving the
  // object to the caller.
  const bool autoDelete = m_autoDelete;
  m_autoDelete = false;
  const BOOL created = CWnd::CreateEx(exStyle, className, windowName, style, x, y, width, height,
                                      parent, idOrMenu, param);
  if (created) m_autoDelete = autoDelete;
  return created;
}

BOOL CQVEWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.lpszClass = QveRegisterWndClass(cs.lpszClass, m_wndBase.m_classStyle);
  cs.dwExStyle &= ~kStrippedExStyles;
  cs.style = static_cast<LONG>(static_cast<DWORD>(cs.style) & kKeptStyles);
  return TRUE;
}

void CQVEWnd::SetIcons(HICON smallIcon, HICON bigIcon) {
  // An old handle survives when it is also one of the new ones. Going from (A, B) to (B, C)
  // destroys A and keeps B; going from (A, A) to (B, B) destroys A once, as the second test skips
  // a big icon equal to the small one.
  if (m_smallIcon && m_smallIcon != smallIcon && m_smallIcon != bigIcon) DestroyIcon(m_smallIcon);
  if (m_bigIcon && m_bigIcon != m_smallIcon && m_bigIcon != smallIcon && m_bigIcon != bigIcon) {
    DestroyIcon(m_bigIcon);
  }
  m_smallIcon = smallIcon;
  m_bigIcon = bigIcon;
  // Icons set before creation are just stored; CQVEMessageBox, for one, sends them from its
  // WM_CREATE.
  if (m_hWnd && IsWindow(m_hWnd)) {
    SendIcons();
    Invalidate();
  }
}

void CQVEWnd::SendIcons() {
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
}

INT_PTR CQVEWnd::OnToolHitTest(POINT point, TOOLINFOW* info) const {
  const INT_PTR hit = m_wndBase.OnToolHitTest(point, info);
  return hit != -1 ? hit : CWnd::OnToolHitTest(point, info);
}

BOOL CQVEWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  // TRUE means that a component sent the command, even if nobody acted on it; the answer itself is
  // in handled.
  if (m_wndBase.RouteCommand(wParam, lParam, &handled)) return handled;
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CQVEWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (m_wndBase.RouteNotify(wParam, lParam, result)) return TRUE;
  return CWnd::OnNotify(wParam, lParam, result);
}

// With this default, FilterTipMessage removes another window's tip and puts none in its place; an
// override can supply one.
CWnd* CQVEWnd::CreateTipWindow(CWnd*) { return nullptr; }

void CQVEWnd::FilterTipMessage(MSG* msg) {
  switch (msg->message) {
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      break;
    default:
      return;
  }
  // While a mouse button is down the thread's tip state is left alone.
  if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0) {
    return;
  }
  ThreadToolTipState& state = AfxGetThreadToolTipState();
  CWnd* source = CWnd::FromHandle(msg->hwnd);
  CWnd* frame = source ? source->GetTopLevelFrame() : nullptr;
  if (frame == this) {
    if (state.tipWindow && state.tipTopLevel != m_hWnd) {
      state.tipWindow->DestroyWindow();
      state.tipWindow = nullptr;
      state.tipTopLevel = nullptr;
      if (CWnd* tip = CreateTipWindow(this)) {
        state.tipWindow = tip;
        state.tipTopLevel = m_hWnd;
      }
    }
  } else if (!frame) {
    // The pointer is over no frame, so the remembered hit is forgotten and the next one counts as
    // new.
    state.lastHit = -1;
    state.lastHitWindow = nullptr;
  }
}

BOOL CQVEWnd::PreTranslateKeyMessage(MSG*) { return FALSE; }

BOOL CQVEWnd::PreTranslateMessage(MSG* msg) {
  // The filter runs before CWnd sees the message, so that CWnd works with the tip state already
  // adjusted.
  FilterTipMessage(msg);
  return CWnd::PreTranslateMessage(msg) || PreTranslateKeyMessage(msg);
}

void CQVEWnd::DrawWindowIcon(CDC* dc, const RECT& paint) {
  // The window is asked first, so an icon given to it by WM_SETICON wins over the stored one.
  HICON icon = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = m_smallIcon;
  if (!icon || !dc) return;
  CQVEComponent* logo = m_wndBase.FindComponent(kIdLogo);
  if (!logo || !logo->IsVisible()) return;
  if (CQVEComponent* parent = logo->GetParentComponent()) {
    if (!parent->IsVisible()) return;
  }
  RECT r;
  logo->GetWindowRect(&r);
  if (!RectsIntersect(r, paint)) return;
  DrawIconEx(dc->GetSafeHdc(), r.left, r.top, icon, RectWidth(r), RectHeight(r), 0, nullptr,
             DI_NORMAL);
}

void CQVEWnd::PostNcDestroy() {
  if (m_wndManager) m_wndManager->OnWndDestroyed(this);
  m_wndManager = nullptr;
  if (m_autoDelete) delete this;
  // No member may be touched here, since the object may be deleted. The two -1 values ask Windows
  // to trim the process's working set.
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

BOOL CQVEWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT preResult = 0;
  // A component's answer ends the dispatch only when its result is nonzero; one handled with
  // result 0 still reaches the window's own handling.
  if (m_wndBase.PreDispatchMessage(message, wParam, lParam, &preResult) && preResult) {
    *result = preResult;
    return TRUE;
  }
  if (HandleMessage(message, wParam, lParam, result)) return TRUE;
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CQVEWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_CREATE:
      if (Default() == -1) {
        *result = -1;
        return TRUE;
      }
      m_wndBase.OnCreate();
      return TRUE;
    case WM_NCCALCSIZE:
      // The base must adjust the proposed rectangle before Default() takes the system frame off
      // it.
      m_wndBase.OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
      *result = Default();
      return TRUE;
    case WM_NCPAINT:
      if (!IsIconic()) m_wndBase.OnNcPaint();
      return TRUE;
    case WM_NCHITTEST:
      *result = m_wndBase.OnNcHitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_NCUAHDRAWCAPTION:
    case WM_NCUAHDRAWFRAME:
      return TRUE;
    // TRUE lets the activation change go on, while skipping Default() keeps the system from
    // drawing its caption over the skin.
    case WM_NCACTIVATE:
      *result = TRUE;
      return TRUE;
    case WM_NCDESTROY:
      RemoveProp(kWndBaseProperty);
      // FALSE passes the message on to CWnd, whose own teardown still has to run.
      return FALSE;
    case WM_WINDOWPOSCHANGING:
      *result = Default();
      // Default() runs first because it may correct the size to the tracking limits; region and
      // layout then use the corrected size.
      m_wndBase.OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
      return TRUE;
    case WM_GETMINMAXINFO:
      m_wndBase.OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      *result = Default();
      return TRUE;
    case WM_PAINT:
      // With wParam 0 this is a real paint, done by the base. PaintWindow sends the message again
      // with its DC and rectangle when the components are drawn, and then the icon goes on top.
      if (!m_wndBase.OnPaint(wParam) && lParam) {
        DrawWindowIcon(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                       *reinterpret_cast<const RECT*>(lParam));
      }
      return TRUE;
    case WM_ERASEBKGND:
      *result = TRUE;
      return TRUE;
    case WM_SETFOCUS:
      // The keyboard went to one of the window's own buttons.
      if (m_wndBase.GetKeyboardStop()) {
        m_focusChild = nullptr;
        *result = Default();
        return TRUE;
      }
      // The remembered child may have been destroyed or moved to another parent since the window
      // lost activation.
      if (m_focusChild && IsWindow(m_focusChild) && ::IsChild(m_hWnd, m_focusChild)) {
        ::SetFocus(m_focusChild);
        return TRUE;
      }
      m_focusChild = nullptr;
      *result = Default();
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus)) m_focusChild = focus;
      } else if (LOWORD(wParam) == WA_CLICKACTIVE) {
        // A click chooses the focus itself, so the remembered child must not take it back.
        m_focusChild = nullptr;
      }
      *result = Default();
      return TRUE;
    case WM_MOUSEMOVE:
      m_wndBase.OnMouseMove(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      *result = Default();
      return TRUE;
    case WM_MOUSELEAVE:
      m_wndBase.OnMouseLeave();
      *result = Default();
      return TRUE;
    case WM_CONTEXTMENU:
      if (CQVEComponent* hover = m_wndBase.GetHoverComponent()) {
        LRESULT ignored = 0;
        hover->OnMessage(WM_CONTEXTMENU, wParam, lParam, &ignored, FALSE);
      }
      *result = Default();
      return TRUE;
    case WM_SYSCOMMAND:
      m_wndBase.OnSysCommand(wParam);
      *result = Default();
      return TRUE;
    case WM_SETCURSOR: {
      CQVEComponent* hit = m_wndBase.GetLastHitComponent();
      // The hit component dates from the last WM_NCHITTEST. Default() is skipped because it would
      // put the class cursor back.
      if (LOWORD(lParam) == HTCLIENT && hit && (hit->m_state & kCompHandCursor) &&
          hit->m_hoverCursor) {
        *result = TRUE;
        return TRUE;
      }
      *result = Default();
      return TRUE;
    }
    case WM_COMMAND:
      // A handled command answers nonzero, so that a component's command is
      // not reflected back to it a second time.
      *result = OnCommand(wParam, lParam) ? 1 : 0;
      return TRUE;
    case WM_QVE_SETCOLORS:
      m_wndBase.m_backColor = static_cast<COLORREF>(wParam);
      m_wndBase.m_textColor = static_cast<COLORREF>(lParam);
      Invalidate(TRUE);
      return TRUE;
    case WM_QVE_CALLCOMPONENT:
      if (auto* component = reinterpret_cast<CQVEComponent*>(lParam)) {
        LRESULT ignored = 0;
        // The high word of wParam is the message and the low word its wParam, so both must fit in
        // 16 bits.
        component->OnMessage(HIWORD(wParam), LOWORD(wParam), 0, &ignored, FALSE);
      }
      return TRUE;
    default:
      return FALSE;
  }
}
