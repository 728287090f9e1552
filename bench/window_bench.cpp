// Window system costs: messages through SendMessage, through PostMessage
// and dispatch, and one idle repaint of a 960 x 700 window.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/gdi/dc.h"
#include "platform/headless/headless_backend.h"
#include "platform/window/window.h"
#include "platform/framework/wnd.h"

namespace {

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  static LRESULT count = 0;
  if (message == WM_USER) return ++count;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    static HBRUSH brush = CreateSolidBrush(RGB(30, 35, 48));
    FillRect(dc, &ps.rcPaint, brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct Screen {
  HeadlessBackend* backend;
  HWND hwnd;

  explicit Screen(DWORD exStyle = 0) {
    auto b = std::make_unique<HeadlessBackend>();
    backend = b.get();
    InstallWindowBackend(std::move(b));
    WNDCLASSW wc;
    if (!GetClassInfoW(nullptr, u"QveBenchWnd", &wc)) {
      wc = WNDCLASSW{};
      wc.lpfnWndProc = CountingProc;
      wc.lpszClassName = u"QveBenchWnd";
      RegisterClassW(&wc);
    }
    hwnd = CreateWindowExW(exStyle, u"QveBenchWnd", nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 960,
                           700, nullptr, nullptr, nullptr, nullptr);
    backend->ProcessPending();
  }
};

void BM_SendMessage(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(screen.hwnd, WM_USER, 0, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessage);

// The framework path: AfxWndProc, the object map and a message map.
void BM_SendMessageThroughCWnd(benchmark::State& state) {
  Screen screen;
  struct CBenchWnd : CWnd {
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
      if (message == WM_USER) {
        *result = 1;
        return TRUE;
      }
      return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
  } wnd;
  wnd.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(wnd.SendMessage(WM_USER));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageThroughCWnd);

void BM_PostAndDispatch(benchmark::State& state) {
  Screen screen;
  constexpr int kBatch = 1000;
  MSG msg;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) PostMessageW(screen.hwnd, WM_USER, 0, 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostAndDispatch);

// Invalidate the whole client area and let the loop go idle: WM_PAINT,
// a paint DC over the backing surface, one fill, and the presentation of
// the finished pixels to the backend.
void BM_IdleRepaint960x700(benchmark::State& state) {
  Screen screen(static_cast<DWORD>(state.range(0)));
  if (state.range(0) & WS_EX_LAYERED) SetLayeredWindowAttributes(screen.hwnd, RGB(255, 0, 255), 255, LWA_COLORKEY);
  for (auto _ : state) {
    InvalidateRect(screen.hwnd, nullptr, FALSE);
    screen.backend->ProcessPending();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleRepaint960x700)->Arg(0)->Arg(WS_EX_LAYERED)->Unit(benchmark::kMicrosecond);

}  // namespace
