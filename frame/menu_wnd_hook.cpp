#include "frame/menu_wnd_hook.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "frame/memory_dib_dc.h"
#include "platform/gdi/dc.h"
#include "platform/framework/menu.h"
#include "skin/menu_skin.h"
#include "skin/skin_drawing.h"

namespace {

constexpr char16_t kProcProperty[] = u"qvemenu_proc";

struct HookState {
  HHOOK hook = nullptr;
  CQVEMenuSkin* skin = nullptr;
  std::unordered_map<HWND, std::unique_ptr<CMenuWndHook>> windows;
};

HookState& State() {
  static HookState state;
  return state;
}

WNDPROC PreviousProc(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetPropW(hwnd, kProcProperty)); }

LRESULT CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = PreviousProc(hwnd);
  return previous ? CallWindowProcW(previous, hwnd, message, wParam, lParam)
                  : DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window gets its own procedure back and loses its record.
void Unsubclass(HWND hwnd) {
  State().windows.erase(hwnd);
  if (WNDPROC previous = PreviousProc(hwnd))
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  RemovePropW(hwnd, kProcProperty);
}

bool HasBorder(const CQVEMenuSkin& skin) {
  const RECT& b = skin.m_border;
  return b.left || b.top || b.right || b.bottom;
}

// The skin's border elements over a white band along the window's shape.
void PaintFrame(HWND hwnd, CDC* dc, const CQVEMenuSkin& skin) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  HRGN shape = CreateCornerRegion(skin.m_borderStyle, r.left, r.top, r.right, r.bottom, skin.m_borderRadius);
  const RECT& b = skin.m_border;
  HRGN band = shape ? CreateOutlineRegion(b.left, b.top, b.right, b.bottom, shape) : nullptr;
  const int saved = dc->SaveDC();
  if (band) SelectClipRgn(dc->GetSafeHdc(), band);
  dc->FillRect(&r, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  DrawBorderElements(r, &skin, dc, r);
  dc->RestoreDC(saved);
  if (band) DeleteObject(band);
  if (shape) DeleteObject(shape);
}

LRESULT Print(HWND hwnd, HDC target, LPARAM flags) {
  CQVEMenuSkin* skin = CMenuWndHook::CurrentSkin();
  RECT wr;
  GetWindowRect(hwnd, &wr);
  CMemoryDibDC surface(CDC::FromHandle(target), RECT{0, 0, wr.right - wr.left, wr.bottom - wr.top});
  LRESULT result = 0;
  if ((flags & PRF_NONCLIENT) && skin && HasBorder(*skin)) {
    PaintFrame(hwnd, &surface, *skin);
    result = 1;
  }
  if (flags & (PRF_CLIENT | PRF_ERASEBKGND)) {
    const POINT inner = skin ? POINT{skin->m_border.left, skin->m_border.top} : POINT{0, 0};
    const POINT previous = surface.OffsetViewportOrg(inner.x, inner.y);
    HDC dc = surface.GetSafeHdc();
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    result = SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    surface.SetViewportOrg(previous);
  }
  return result;
}

void OnCreate(HWND hwnd) {
  SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~static_cast<LONG>(WS_BORDER));
  SetWindowLongW(hwnd, GWL_EXSTYLE,
                 GetWindowLongW(hwnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  RECT wr;
  GetWindowRect(hwnd, &wr);
  SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top,
               SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
  if (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)
    SetLayeredWindowAttributes(hwnd, RGB(0, 0, 0), 127, LWA_COLORKEY | LWA_ALPHA);
}

void OnWindowPosChanging(HWND hwnd, WINDOWPOS* pos, const CQVEMenuSkin& skin) {
  if (!(pos->flags & SWP_NOSIZE)) {
    const int frame = 2 * GetSystemMetrics(SM_CXDLGFRAME);
    pos->cx += skin.m_border.left + skin.m_border.right - frame;
    pos->cy += skin.m_border.top + skin.m_border.bottom - frame;
    SetWindowRgn(hwnd, CreateCornerRegion(skin.m_borderStyle, 0, 0, pos->cx, pos->cy, skin.m_borderRadius), TRUE);
  }
  if (!(pos->flags & SWP_NOMOVE) && GetParent(hwnd)) {
    POINT cursor;
    GetCursorPos(&cursor);
    if (pos->x < cursor.x) pos->x += 2;
  }
}

}  // namespace

CQVEMenuSkin* CMenuWndHook::CurrentSkin() { return State().skin; }

void CMenuWndHook::SetCurrentSkin(CQVEMenuSkin* skin) { State().skin = skin; }

void CMenuWndHook::InstallHook() {
  HookState& state = State();
  if (!state.hook) state.hook = SetWindowsHookExW(WH_CALLWNDPROC, HookProc, nullptr, GetCurrentThreadId());
}

void CMenuWndHook::RemoveHook() {
  HookState& state = State();
  if (state.hook) UnhookWindowsHookEx(state.hook);
  state.hook = nullptr;
  while (!state.windows.empty()) Unsubclass(state.windows.begin()->first);
  state.skin = nullptr;
}

bool CMenuWndHook::IsHookInstalled() { return State().hook != nullptr; }

CMenuWndHook* CMenuWndHook::FindHook(HWND hwnd) {
  auto& windows = State().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

LRESULT CMenuWndHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  HookState& state = State();
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && cwp && cwp->message == WM_CREATE) {
    HWND hwnd = cwp->hwnd;
    char16_t name[8] = {};
    const int length = GetClassNameW(hwnd, name, 8);
    if (length == 6 && std::u16string(name) == kMenuWindowClass && !GetPropW(hwnd, kProcProperty)) {
      SetPropW(hwnd, kProcProperty, reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)));
      state.windows[hwnd] = std::make_unique<CMenuWndHook>(hwnd);
      if (!SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc))) {
        state.windows.erase(hwnd);
        RemovePropW(hwnd, kProcProperty);
      }
    }
  }
  return CallNextHookEx(state.hook, code, wParam, lParam);
}

LRESULT CMenuWndHook::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool hooked = FindHook(hwnd) != nullptr;
  CQVEMenuSkin* skin = CurrentSkin();
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = CallPrevious(hwnd, message, wParam, lParam);
      if (hooked) OnCreate(hwnd);
      return result;
    }
    case WM_ERASEBKGND:
      return hooked ? 1 : 0;
    case WM_SHOWWINDOW:
    case WM_NCDESTROY: {
      if (message == WM_SHOWWINDOW && wParam) break;
      // The procedure to hand on to goes with the subclass.
      WNDPROC previous = PreviousProc(hwnd);
      if (hooked) Unsubclass(hwnd);
      return previous ? CallWindowProcW(previous, hwnd, message, wParam, lParam)
                      : DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_WINDOWPOSCHANGING:
      if (hooked && skin) OnWindowPosChanging(hwnd, reinterpret_cast<WINDOWPOS*>(lParam), *skin);
      break;
    case WM_NCCALCSIZE:
      if (hooked && skin && lParam) {
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        r->left += skin->m_border.left;
        r->top += skin->m_border.top;
        r->right -= skin->m_border.right;
        r->bottom -= skin->m_border.bottom;
      }
      break;
    case WM_NCPAINT:
      if (!hooked) return 0;
      if (skin) {
        HDC dc = GetWindowDC(hwnd);
        PaintFrame(hwnd, CDC::FromHandle(dc), *skin);
        ReleaseDC(hwnd, dc);
      }
      return 1;
    case WM_NCACTIVATE:
      return hooked ? 1 : 0;
    case WM_PRINT:
      if (hooked) return Print(hwnd, reinterpret_cast<HDC>(wParam), lParam);
      break;
    default:
      break;
  }
  return CallPrevious(hwnd, message, wParam, lParam);
}
