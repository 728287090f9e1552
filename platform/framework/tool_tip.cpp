// Tool tips of framework windows: the tool under the pointer comes from the
// window's OnToolHitTest; one small tip window per thread shows its text
// after the pointer rests on it and hides when the pointer leaves it.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/system_colors.h"
#include "platform/framework/wnd.h"

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kLeaveTimer = 2;
constexpr UINT_PTR kPopTimer = 3;
constexpr UINT kLeavePollMs = 100;
constexpr UINT kAutoPopMs = 5000;
constexpr int kPadding = 4;
// How far below the pointer a tip appears: about the height of the cursor.
constexpr int kBelowPointer = 20;
constexpr char16_t kTipClass[] = u"tooltips_class32";

class CToolTipWnd : public CWnd {
 public:
  // `tool` is the tool's rectangle in screen coordinates.
  void Arm(const RECT& tool, const std::u16string& text, bool centred) {
    m_tool = tool;
    m_text = text;
    m_centred = centred;
    Hide();
    SetTimer(kShowTimer, GetDoubleClickTime());
  }

  void Hide() {
    KillTimer(kShowTimer);
    KillTimer(kLeaveTimer);
    KillTimer(kPopTimer);
    if (IsWindowVisible()) ShowWindow(SW_HIDE);
  }

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    switch (message) {
      case WM_TIMER:
        OnTimer(wParam);
        *result = 0;
        return TRUE;
      case WM_PAINT:
        OnPaint();
        *result = 0;
        return TRUE;
      case WM_NCHITTEST:
        *result = HTTRANSPARENT;
        return TRUE;
      default:
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
  }

  void PostNcDestroy() override {
    ThreadToolTipState& state = AfxGetThreadToolTipState();
    if (state.tipWindow == this) {
      state.tipWindow = nullptr;
      state.tipTopLevel = nullptr;
    }
    delete this;
  }

 private:
  void OnTimer(UINT_PTR id) {
    POINT cursor;
    GetCursorPos(&cursor);
    if (id == kPopTimer || !PtInRect(&m_tool, cursor)) {
      Hide();
      if (id != kPopTimer) {
        ThreadToolTipState& state = AfxGetThreadToolTipState();
        state.lastHit = -1;
        state.lastHitWindow = nullptr;
      }
      return;
    }
    if (id == kShowTimer) Show(cursor);
  }

  void Show(POINT cursor) {
    KillTimer(kShowTimer);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32W(dc, m_text.c_str(), static_cast<int>(m_text.size()), &extent);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    int width = extent.cx + 2 * kPadding;
    int height = extent.cy + 2 * kPadding;
    int x = cursor.x;
    int y = cursor.y + kBelowPointer;
    if (m_centred) {
      x = m_tool.left + (m_tool.right - m_tool.left - width) / 2;
      y = m_tool.bottom;
    }
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    x = std::clamp(x, 0, std::max(0, screenW - width));
    if (y + height > screenH) y = std::max(0, cursor.y - height);
    SetWindowPos(HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate(FALSE);
    SetTimer(kLeaveTimer, kLeavePollMs);
    SetTimer(kPopTimer, kAutoPopMs);
  }

  void OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOTEXT));
    RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
    FillRect(dc, &inner, GetSysColorBrush(COLOR_INFOBK));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &client,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(m_hWnd, &ps);
  }

  RECT m_tool;
  std::u16string m_text;
  bool m_centred = false;
};

void RegisterTipClass() {
  WNDCLASSW wc;
  if (GetClassInfoW(nullptr, kTipClass, &wc)) return;
  wc = WNDCLASSW{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kTipClass;
  RegisterClassW(&wc);
}

CToolTipWnd* TipFor(HWND topLevel) {
  ThreadToolTipState& state = AfxGetThreadToolTipState();
  if (state.tipWindow && state.tipTopLevel != topLevel) state.tipWindow->DestroyWindow();
  if (!state.tipWindow) {
    RegisterTipClass();
    auto* tip = new CToolTipWnd;
    if (!tip->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kTipClass, nullptr,
                       WS_POPUP, 0, 0, 0, 0, topLevel, nullptr))
      return nullptr;
    state.tipWindow = tip;
    state.tipTopLevel = topLevel;
  }
  return static_cast<CToolTipWnd*>(state.tipWindow);
}

std::u16string ToolText(const CWnd* owner, const TOOLINFOW& info, INT_PTR hit) {
  if (info.lpszText != LPSTR_TEXTCALLBACKW) return info.lpszText ? info.lpszText : u"";
  NMTTDISPINFOW request;
  request.hdr.hwndFrom = owner->m_hWnd;
  request.hdr.idFrom = (info.uFlags & TTF_IDISHWND) ? info.uId : static_cast<UINT_PTR>(hit);
  request.hdr.code = TTN_GETDISPINFOW;
  request.uFlags = info.uFlags;
  request.lParam = info.lParam;
  SendMessageW(owner->m_hWnd, WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
  if (request.lpszText && request.lpszText != LPSTR_TEXTCALLBACKW) return request.lpszText;
  return request.szText;
}

}  // namespace

ThreadToolTipState& AfxGetThreadToolTipState() {
  thread_local ThreadToolTipState state;
  return state;
}

BOOL CWnd::EnableToolTips(BOOL enable) {
  m_bToolTips = enable != FALSE;
  ThreadToolTipState& state = AfxGetThreadToolTipState();
  if (!enable && state.lastHitWindow == this) {
    CancelToolTips();
    state.lastHitWindow = nullptr;
    state.lastHit = -1;
  }
  return TRUE;
}

void CWnd::CancelToolTips(BOOL) {
  ThreadToolTipState& state = AfxGetThreadToolTipState();
  if (state.tipWindow) static_cast<CToolTipWnd*>(state.tipWindow)->Hide();
}

void CWnd::FilterToolTipMessage(MSG* msg) {
  if (!m_bToolTips || !m_hWnd) return;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return;
  UINT m = msg->message;
  bool tracking = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE || m == WM_LBUTTONUP ||
                  m == WM_RBUTTONUP || m == WM_MBUTTONUP;
  bool cancelling = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
                    m == WM_NCLBUTTONDOWN || m == WM_KEYDOWN || m == WM_SYSKEYDOWN ||
                    m == WM_MOUSEWHEEL;
  if (cancelling) {
    // The tool stays the last hit, so the tip does not come back until the
    // pointer moves to another tool.
    CancelToolTips();
    return;
  }
  if (!tracking) return;
  ThreadToolTipState& state = AfxGetThreadToolTipState();
  POINT point = msg->pt;
  ScreenToClient(&point);
  TOOLINFOW info;
  INT_PTR hit = OnToolHitTest(point, &info);
  if (hit == state.lastHit && state.lastHitWindow == (hit == -1 ? nullptr : this)) return;
  CancelToolTips();
  state.lastHit = hit;
  state.lastHitWindow = hit == -1 ? nullptr : this;
  state.lastInfo = info;
  if (hit == -1) return;
  std::u16string text = ToolText(this, info, hit);
  state.lastText = text;
  if (text.empty()) return;
  RECT tool = info.rect;
  HWND toolWindow = info.hwnd ? info.hwnd : m_hWnd;
  if (info.uFlags & TTF_IDISHWND)
    ::GetWindowRect(reinterpret_cast<HWND>(info.uId), &tool);
  else
    ::MapWindowPoints(toolWindow, nullptr, reinterpret_cast<POINT*>(&tool), 2);
  if (CToolTipWnd* tip = TipFor(::GetAncestor(m_hWnd, GA_ROOT)))
    tip->Arm(tool, text, (info.uFlags & TTF_CENTERTIP) != 0);
}
