// The default window procedure: a short switch over the default behaviours
// programs count on, and the interactive move and size loop.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/window/window_internal.h"

namespace wincore {

namespace {

// The icon's pixels as the backend takes them; none for no icon.
SurfacePixels IconPixels(HICON icon) {
  // A default SurfacePixels has null data, which SetNativeIcon takes as no icon, so a null handle,
  // an unknown one and an icon without a surface all end the same way.
  SurfacePixels pixels;
  gdi::Icon* object = icon ? gdi::GetIcon(icon) : nullptr;
  if (!object || !object->surface) return pixels;
  // Cairo may still hold pending drawing; the flush must come before the pixel bytes are read
  // directly. The result borrows the icon's memory, so it is good only while the icon's surface
  // lives.
  cairo_surface_flush(object->surface);
  pixels.data = cairo_image_surface_get_data(object->surface);
  pixels.width = cairo_image_surface_get_width(object->surface);
  pixels.height = cairo_image_surface_get_height(object->surface);
  pixels.stride = cairo_image_surface_get_stride(object->surface);
  return pixels;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Growing an empty rectangle by the frame leaves the frame's offsets themselves: a 4 pixel border
// under a 20 pixel caption gives {-4, -24, 4, 4}. Left and top are therefore negative or zero.
RECT FrameFor(const Window* w) {
  RECT f{0, 0, 0, 0};
  AdjustWindowRectEx(&f, w->style, FALSE, w->exStyle);
  return f;
}

// Subtracting the offsets moves each edge inward: with the frame {-4, -24, 4, 4}, {100, 100, 300,
// 200} becomes {104, 124, 296, 196}.
void RemoveFrame(const Window* w, RECT* r) {
  RECT f = FrameFor(w);
  r->left -= f.left;
  r->top -= f.top;
  r->right -= f.right;
  r->bottom -= f.bottom;
  // A window smaller than its frame gets an empty client area rather than a negative width or
  // height.
  r->right = std::max(r->right, r->left);
  r->bottom = std::max(r->bottom, r->top);
}

// Works in screen coordinates from the inside out: the client area wins first, then the sizing
// edges, then the caption, and what is left is plain border.
LRESULT DefaultHitTest(Window* w, POINT pt) {
  RECT wr;
  GetWindowRect(w->hwnd, &wr);
  if (!PtInRect(&wr, pt)) return HTNOWHERE;
  POINT co = ClientOriginOnScreen(w);
  RECT cr{co.x, co.y, co.x + Width(w->clientRect), co.y + Height(w->clientRect)};
  if (PtInRect(&cr, pt)) return HTCLIENT;
  RECT f = FrameFor(w);
  // A maximised or minimised window offers no sizing edges; its frame points fall through to the
  // caption and border tests.
  if ((w->style & WS_THICKFRAME) && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    // The right offset serves as the thickness of all four sides, because the top offset also
    // contains the caption.
    int side = f.right;
    // Corners reach further along an edge than the edge is thick, which makes them easier to
    // catch. With a side of 4 and a metric of 18, a point on the top edge within 22 pixels of the
    // left end is HTTOPLEFT.
    int corner = side + GetSystemMetrics(SM_CXSIZE);
    bool left = pt.x < wr.left + side;
    bool right = pt.x >= wr.right - side;
    bool top = pt.y < wr.top + side;
    bool bottom = pt.y >= wr.bottom - side;
    if (top || bottom) {
      if (pt.x < wr.left + corner) return top ? HTTOPLEFT : HTBOTTOMLEFT;
      if (pt.x >= wr.right - corner) return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
      return top ? HTTOP : HTBOTTOM;
    }
    if (left || right) {
      if (pt.y < wr.top + corner) return left ? HTTOPLEFT : HTTOPRIGHT;
      if (pt.y >= wr.bottom - corner) return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
      return left ? HTLEFT : HTRIGHT;
    }
  }
  // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a test for
  // nonzero would give a merely bordered window a caption.
  if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y < cr.top) return HTCAPTION;
  return HTBORDER;
}

// Tracks the pointer while the left button is down, moving the window or
// one of its edges with it; Escape puts it back.
void SizeMoveLoop(HWND hwnd, WPARAM command, LPARAM lParam) {
  Window* w = FindWindowObject(hwnd);
  if (!w || (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) || !IsWindowVisible(hwnd)) return;
  // The low four bits of the command carry the edge or hit code, so they are masked off to compare
  // the command and kept apart in code.
  bool moving = (command & 0xFFF0) == SC_MOVE;
  int code = static_cast<int>(command & 0x0F);
  int hit = HTCAPTION;
  if (!moving) {
    if (!(w->style & WS_THICKFRAME) || code < static_cast<int>(WMSZ_LEFT) ||
        code > static_cast<int>(WMSZ_BOTTOMRIGHT))
      return;
    // WMSZ_ and HT codes list the edges in the same order, so a shift converts them:
    // WMSZ_BOTTOMRIGHT, 8, becomes 8 + 10 - 1 = 17, HTBOTTOMRIGHT.
    hit = code + HTLEFT - static_cast<int>(WMSZ_LEFT);
  }
  POINT start{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // A zero lParam counts as no start point given, and the drag is then measured from where the
  // cursor is now.
  if (!lParam) GetCursorPos(&start);
  MINMAXINFO mmi;
  GetMinMaxInfo(w, &mmi);
  // The window may be gone after the size limits were asked for, so the pointer is looked up again
  // before use.
  if (!(w = FindWindowObject(hwnd))) return;
  // Every step is computed from this starting rectangle, not from the previous step, so clamped or
  // adjusted steps do not add up to a drift. Escape returns to it as well.
  const RECT orig = w->windowRect;
  RECT current = orig;
  bool dragLeft = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool dragRight = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  bool dragTop = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  bool dragBottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;

  SetCapture(hwnd);
  Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  bool cancelled = false;
  // Capture is the loop's licence to run: when another window takes it, or WM_CANCELMODE releases
  // it, the drag ends where it stands.
  while (IsWindow(hwnd) && GetCapture() == hwnd) {
    MSG msg;
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      // GetMessageW has consumed the quit message; posting it again lets the outer message loop
      // end too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      if (msg.wParam == VK_ESCAPE) {
        cancelled = true;
        break;
      }
      if (msg.wParam == VK_RETURN) break;
      continue;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
      // Ends the drag when the button is already up although no button-up message reached this
      // loop.
      if (!(GetKeyState(VK_LBUTTON) & 0x8000)) break;
      int dx = msg.pt.x - start.x;
      int dy = msg.pt.y - start.y;
      RECT r = orig;
      if (moving) {
        r = {orig.left + dx, orig.top + dy, orig.right + dx, orig.bottom + dy};
        // The handler may rewrite the rectangle through the pointer, and what it leaves there is
        // what gets applied.
        Send(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
      } else {
        // The opposite edge stays fixed and the track sizes bound the dragged one: with right at
        // 500, a minimum of 200 and a maximum of 400, left stays within 100 to 300. std::clamp
        // requires that the minimum does not exceed the maximum.
        if (dragLeft)
          r.left = std::clamp<LONG>(orig.left + dx, orig.right - mmi.ptMaxTrackSize.x,
                                    orig.right - mmi.ptMinTrackSize.x);
        if (dragRight)
          r.right = std::clamp<LONG>(orig.right + dx, orig.left + mmi.ptMinTrackSize.x,
                                     orig.left + mmi.ptMaxTrackSize.x);
        if (dragTop)
          r.top = std::clamp<LONG>(orig.top + dy, orig.bottom - mmi.ptMaxTrackSize.y,
                                   orig.bottom - mmi.ptMinTrackSize.y);
        if (dragBottom)
          r.bottom = std::clamp<LONG>(orig.bottom + dy, orig.top + mmi.ptMinTrackSize.y,
                                      orig.top + mmi.ptMaxTrackSize.y);
        Send(hwnd, WM_SIZING, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(&r));
      }
      // The WM_MOVING or WM_SIZING handler may have destroyed the window.
      if (!IsWindow(hwnd)) return;
      if (r != current) {
        current = r;
        // During a move SWP_NOSIZE keeps the size, even if the WM_MOVING handler changed the
        // rectangle's extent.
        SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r),
                     SWP_NOZORDER | SWP_NOACTIVATE | (moving ? SWP_NOSIZE : 0));
      }
      continue;
    }
    // Remaining mouse input is swallowed during the drag, while timers, paints and other messages
    // are dispatched below so the program stays alive.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (!IsWindow(hwnd)) return;
  if (cancelled && current != orig)
    SetWindowPos(hwnd, nullptr, orig.left, orig.top, Width(orig), Height(orig),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // Capture is released only if still held here, so that a window which took it over keeps it.
  if (GetCapture() == hwnd) ReleaseCapture();
  Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The mask is for choosing the command only; SizeMoveLoop receives the full wParam because it
  // needs the edge in the low bits.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE: return Send(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE:
      // A window in its normal state is left alone, so this command does not bring up a hidden
      // one.
      if (IsIconic(hwnd) || IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_MOVE:
    case SC_SIZE: SizeMoveLoop(hwnd, wParam, lParam); return 0;
    default: return 0;
  }
}

HCURSOR SizingCursor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return LoadCursorW(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return LoadCursorW(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursorW(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return LoadCursorW(nullptr, IDC_SIZENESW);
    default: return LoadCursorW(nullptr, IDC_ARROW);
  }
}

}  // namespace

}  // namespace wincore

using namespace wincore;

// Many defaults send further messages to the same window, so the program can step in at each
// stage: a caption press becomes WM_SYSCOMMAND, which starts the move loop. Such a send may
// destroy the window, after which w must be looked up again before use.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      if (!lParam) return 0;
      // Both forms hold the proposed window rectangle, which is shrunk in place to become the
      // client rectangle.
      RemoveFrame(w, wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_NCHITTEST:
      return DefaultHitTest(w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      // WM_MOVE and WM_SIZE arise here, so a procedure that keeps WM_WINDOWPOSCHANGED to itself
      // gets neither from this default. A negative coordinate survives the packing: -8 travels as
      // 0xFFF8 and GET_X_LPARAM reads it back as -8.
      if (!(wp->flags & SWP_NOCLIENTMOVE))
        Send(hwnd, WM_MOVE, 0,
             MAKELPARAM(static_cast<WORD>(w->clientRect.left), static_cast<WORD>(w->clientRect.top)));
      if (!(wp->flags & SWP_NOCLIENTSIZE) && (w = FindWindowObject(hwnd))) {
        WPARAM kind = (w->style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                      : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                 : SIZE_RESTORED;
        Send(hwnd, WM_SIZE, kind,
             MAKELPARAM(static_cast<WORD>(Width(w->clientRect)), static_cast<WORD>(Height(w->clientRect))));
      }
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, wParam, lParam);
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION)
        return Send(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      // The reverse of the shift in SizeMoveLoop: HTBOTTOMRIGHT, 17, gives SC_SIZE + 8. The press
      // point in lParam goes along as the start of the drag.
      if (wParam >= static_cast<WPARAM>(HTLEFT) && wParam <= static_cast<WPARAM>(HTBOTTOMRIGHT))
        return Send(hwnd, WM_SYSCOMMAND,
                    SC_SIZE + wParam - static_cast<WPARAM>(HTLEFT) + WMSZ_LEFT, lParam);
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam != HTCAPTION) return 0;
      // Tested before the maximise box, so a minimised window is restored even if it has none.
      if (w->style & WS_MINIMIZE) return Send(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
      if (w->style & WS_MAXIMIZEBOX)
        return Send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT) && !w->IsChild())
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->IsChild()) {
        // The parent answers first, up the whole chain, and its nonzero answer settles the matter.
        LRESULT r = Send(w->parent->hwnd, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return (w->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_SETCURSOR: {
      if (w->IsChild() && Send(w->parent->hwnd, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // Hit codes can be negative: HTERROR, -2, arrives as 65534 and needs the signed cast.
      int hit = static_cast<short>(LOWORD(lParam));
      if (hit == HTCLIENT) {
        if (!w->cls || !w->cls->cursor) return FALSE;
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      SetCursor(SizingCursor(hit));
      return TRUE;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      if (w->IsChild()) return Send(w->parent->hwnd, message, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SHOWWINDOW:
      // Owned pop-ups hide while their owner is minimised.
      if (!lParam || !(w->style & WS_POPUP) || !w->owner) return 0;
      // Only a window that the branch below hid is shown again; one the program had hidden itself
      // stays hidden. The ShowWindow calls here do not loop, since their own WM_SHOWWINDOW has a
      // zero lParam and returns above.
      if (wParam && w->hiddenByOwner && !(w->style & WS_VISIBLE)) {
        w->hiddenByOwner = false;
        ShowWindow(hwnd, SW_SHOWNA);
      } else if (!wParam && (w->style & WS_VISIBLE)) {
        w->hiddenByOwner = true;
        ShowWindow(hwnd, SW_HIDE);
      }
      return 0;
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text ? text : u"";
      // Before the native window exists only the stored text changes.
      if (w->nativeCreated) backend().SetNativeTitle(hwnd, w->text);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam counts the terminator: a buffer of 6 takes 5 characters of a longer text plus the
      // zero, and 5 is returned.
      std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::copy_n(w->text.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETICON: {
      HICON icon = reinterpret_cast<HICON>(lParam);
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = icon;
      // The big icon has precedence, so setting a small one while a big one is present sends the
      // big one again. The previous handle goes back to the caller and is not destroyed here.
      if (w->nativeCreated) backend().SetNativeIcon(hwnd, IconPixels(w->iconBig ? w->iconBig : w->iconSmall));
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(w->iconBig);
      if (wParam == ICON_SMALL) return reinterpret_cast<LRESULT>(w->iconSmall);
      return reinterpret_cast<LRESULT>(w->iconSmall ? w->iconSmall : w->iconBig);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair marks the update region as painted; without it WM_PAINT would keep coming
      // back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Zero reports that the background was not erased.
      if (!w->cls || !w->cls->background) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, w->cls->background);
      return 1;
    }
    default:
      return 0;
  }
}
