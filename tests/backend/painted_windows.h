// Windows for the tests of a window backend: each one logs every message
// its procedure sees and paints its client area in one colour, so a test
// can tell what the core heard and what the screen shows. The headless and
// the GTK backend tests make their windows here.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/window/window.h"
#include "tests/platform/message_log.h"

class PaintedWindows {
 protected:
  // From the backend's installation on; until EndPaintedWindows.
  void BeginPaintedWindows() {
    m_sends = std::make_unique<SendWatch>();
    s_current = this;
    static const bool registered = [] {
      WNDCLASSW wc;
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = &PaintedWindows::Proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = kClass;
      return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
  }
  void DestroyPaintedWindows() {
    for (HWND hwnd : m_created) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
  }
  void EndPaintedWindows() {
    m_sends.reset();
    s_current = nullptr;
  }

  // A top-level window (or child, with WS_CHILD in `style`) filled with
  // `rgb` (0xRRGGBB) when it paints.
  HWND Create(DWORD exStyle, DWORD style, const RECT& rect, std::uint32_t rgb, HWND parent = nullptr) {
    m_nextColor = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    HWND hwnd = CreateWindowExW(exStyle, kClass, u"e2e", style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    m_created.push_back(hwnd);
    return hwnd;
  }

  // The colour a window paints, as 0xRRGGBB.
  std::uint32_t ColorOf(HWND hwnd) {
    COLORREF c = m_colors[hwnd];
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }

  std::vector<LoggedMessage> Messages(HWND hwnd, UINT message) { return m_log.For(hwnd, message); }

  // The position messages, in order, with the ones in between dropped.
  std::vector<UINT> PositionMessages(HWND hwnd) {
    std::vector<UINT> out;
    for (const LoggedMessage& m : m_log.Entries()) {
      if (m.hwnd == hwnd && (m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED)) {
        out.push_back(m.message);
      }
    }
    return out;
  }

  static RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }

  static constexpr char16_t kClass[] = u"QvePaintedWindow";

  std::vector<HWND> m_created;
  std::map<HWND, COLORREF> m_colors;
  MessageLog m_log;
  // When positive, WM_WINDOWPOSCHANGING holds every window to this width.
  int m_maxWidth = 0;

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PaintedWindows* self = s_current;
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The colour is known from the first message on: a window shown while
    // it is made paints before CreateWindowExW returns.
    if (message == WM_NCCREATE) self->m_colors[hwnd] = self->m_nextColor;
    self->m_log.Add(hwnd, message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGING && self->m_maxWidth > 0) {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos->cx > self->m_maxWidth) pos->cx = self->m_maxWidth;
    }
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      CDC::FromHandle(dc)->FillSolidRect(&client, self->m_colors[hwnd]);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }

  static inline PaintedWindows* s_current = nullptr;
  std::unique_ptr<SendWatch> m_sends;
  COLORREF m_nextColor = 0;
};
