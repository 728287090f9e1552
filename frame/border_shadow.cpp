/*
 * Keeps a layered shadow window placed around and just below another window by replacing that
 * window's procedure. Creation attaches the shadow: the owner's old procedure is saved and a
 * window property leads from the owner's handle back to the shadow object. From then on OwnerProc
 * sees the owner's messages first, moves, shows or repaints the shadow, and passes them on to the
 * saved procedure. The saved procedure doubles as the attached state, so detaching clears it and a
 * null value means there is nothing to undo.
 */
#include "frame/border_shadow.h"

IMPLEMENT_DYNAMIC(CQVEBorderShadow, CQVEWnd)

namespace {
// The owner's flags without the bits that only the window system uses.
constexpr UINT kFollowFlagsMask = 0x67FF;
}  // namespace

// Mode 2 has to be set before the window is created, because the skin base reads it in OnCreate to
// choose per-pixel alpha. Self-deletion stays off since the skin base that creates the shadow also
// deletes it.
CQVEBorderShadow::CQVEBorderShadow(CWnd* owner, int ownerRadius)
    : m_ownerRadius(ownerRadius), m_owner(owner) {
  m_wndBase.m_layeredMode = 2;
  m_autoDelete = false;
}

// Detaching here keeps the owner from calling through a property that points at a deleted object.
CQVEBorderShadow::~CQVEBorderShadow() {
  if (m_previousProc) DetachFromOwner();
}

BOOL CQVEBorderShadow::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The base class runs first, so the skin is set up before the owner's messages arrive. A result
  // of -1 means creation failed, and then nothing is attached.
  if (message == WM_CREATE) {
    const BOOL handled = CQVEWnd::OnWndMsg(message, wParam, lParam, result);
    if (*result != -1 && m_owner) AttachToOwner(m_owner->GetSafeHwnd());
    return handled;
  }
  // A close request for the shadow is passed to its parent window and stops here, so the shadow
  // doesn't vanish alone. Without a parent it is handled as usual.
  if (message == WM_CLOSE) {
    if (HWND parent = ::GetParent(m_hWnd)) {
      ::PostMessageW(parent, WM_CLOSE, 0, 0);
      *result = 0;
      return TRUE;
    }
  }
  return CQVEWnd::OnWndMsg(message, wParam, lParam, result);
}

BOOL CQVEBorderShadow::AttachToOwner(HWND owner) {
  if (!owner || !IsWindow(owner) || !m_hWnd || !IsWindow(m_hWnd)) return FALSE;
  if (!m_owner || m_owner->GetSafeHwnd() != owner) m_owner = CWnd::FromHandle(owner);
  ::SetWindowPos(m_hWnd, owner, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(owner, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnerProc)));
  // On a second attach the call returns OwnerProc itself. Saving that would make OwnerProc forward
  // messages to itself without end.
  if (previous != &OwnerProc) {
    m_previousProc = previous;
    if (!GetPropW(owner, kBorderShadowProperty)) SetPropW(owner, kBorderShadowProperty, this);
  }
  return TRUE;
}

// Returns the saved procedure so that a caller inside OwnerProc can still forward the current
// message. A second call returns null.
WNDPROC CQVEBorderShadow::DetachFromOwner() {
  HWND owner = m_owner ? m_owner->GetSafeHwnd() : nullptr;
  if (owner && IsWindow(owner)) {
    // The old procedure is put back only while ours is still the installed one; otherwise a
    // subclass added later would be cut off.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(owner, GWL_WNDPROC)) == &OwnerProc &&
        m_previousProc) {
      SetWindowLongPtrW(owner, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    }
    RemovePropW(owner, kBorderShadowProperty);
  }
  const WNDPROC previous = m_previousProc;
  m_previousProc = nullptr;
  m_owner = nullptr;
  return previous;
}

void CQVEBorderShadow::FollowOwner(int x, int y, int cx, int cy, UINT flags) {
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  flags &= kFollowFlagsMask;
  HWND owner = m_owner ? m_owner->GetSafeHwnd() : nullptr;
  HWND insertAfter = (flags & SWP_NOZORDER) ? nullptr : owner;
  if ((flags & SWP_NOSIZE) && (flags & SWP_NOMOVE)) {
    ::SetWindowPos(m_hWnd, insertAfter, 0, 0, 0, 0, flags | SWP_NOACTIVATE);
    return;
  }
  const RECT border = m_wndBase.m_skin ? m_wndBase.m_skin->m_border : RECT{};
  const int r = m_ownerRadius;
  // The shadow reaches out by its border less the owner's corner radius. With borders of 10 and
  // radius 4, an owner at 100,100 sized 300 by 200 gets a shadow at 94,94 sized 312 by 212.
  const int left = x + r - border.left;
  const int top = y + r - border.top;
  const int width = cx + border.left + border.right - 2 * r;
  const int height = cy + border.top + border.bottom - 2 * r;
  // During a drag the shadow is moved without repainting; the owner's next WM_PAINT refreshes it
  // through OwnerProc.
  if (m_inSizeMove) {
    ::SetWindowPos(m_hWnd, insertAfter, left, top, width, height,
                   flags | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER);
    return;
  }
  ::SetWindowPos(m_hWnd, insertAfter, left, top, width, height, flags | SWP_NOACTIVATE);
  m_wndBase.UpdateLayered();
}

LRESULT CQVEBorderShadow::OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* shadow = static_cast<CQVEBorderShadow*>(GetPropW(hwnd, kBorderShadowProperty));
  if (!shadow || !shadow->m_previousProc) return AfxWndProc(hwnd, message, wParam, lParam);
  const WNDPROC previous = shadow->m_previousProc;
  switch (message) {
    case WM_DESTROY: {
      // Detaches first, forwards through the returned procedure, and destroys the shadow window
      // last, once the owner has handled its own destruction.
      const WNDPROC restored = shadow->DetachFromOwner();
      const LRESULT result = CallWindowProcW(restored, hwnd, message, wParam, lParam);
      shadow->DestroyWindow();
      return result;
    }
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
      ::SetWindowPos(shadow->m_hWnd, hwnd, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    case WM_PAINT:
      // A nonzero wParam marks the WM_PAINT that PaintWindow sends with its own device context,
      // which is no sign of new content.
      if (shadow->m_inSizeMove && wParam == 0) shadow->m_wndBase.UpdateLayered();
      break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_NCPAINT:
      shadow->m_wndBase.UpdateLayered();
      break;
    case WM_SHOWWINDOW:
      ::ShowWindow(shadow->m_hWnd, wParam ? SW_SHOWNOACTIVATE : SW_HIDE);
      break;
    case WM_WINDOWPOSCHANGED: {
      // The owner handles its new position first, and the shadow then follows the same values.
      const LRESULT result = CallWindowProcW(previous, hwnd, message, wParam, lParam);
      if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam)) {
        shadow->FollowOwner(pos->x, pos->y, pos->cx, pos->cy, pos->flags);
      }
      return result;
    }
    case WM_ENTERSIZEMOVE:
      shadow->m_inSizeMove = true;
      break;
    case WM_EXITSIZEMOVE:
      shadow->m_inSizeMove = false;
      break;
    default:
      break;
  }
  return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}
