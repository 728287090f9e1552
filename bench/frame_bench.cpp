// Skinned-window painting: a maximised window shaped like the game window
// (caption panel, ten buttons, title label, client container) repainted
// whole on a 1920 x 1080 and a 3840 x 2160 screen, and one resize step (window region, component layout, repaint).
// The floor of the repaint is plain cairo on image surfaces of the window's
// size and format: one fill of an off-screen image and one copy of it to
// the window's ("x_cairo_fill_copy", median of interleaved pairs).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/cairo_floor.h"
#include "bench/pairwise.h"
#include "frame/wnd.h"
#include "platform/headless/headless_backend.h"
#include "tests/frame/fixture_frames.h"

namespace {

struct BenchWindow {
  explicit BenchWindow(SIZE screenSize = SIZE{1920, 1080}) {
    HeadlessBackend::Settings settings;
    settings.screen = screenSize;
    auto backend = std::make_unique<HeadlessBackend>(settings);
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
    wnd.GetWndBase().LoadFrame(frame_test::FixtureFrame("game_like_window.xml"), nullptr);
    wnd.CreateEx(0, u"QveBenchWnd", u"游戏窗口", WS_POPUP | WS_THICKFRAME | WS_VISIBLE, 100, 100, 960,
                 700, nullptr, nullptr);
    screen->ProcessPending();
  }
  HeadlessBackend* screen = nullptr;
  CQVEWnd wnd;
};

void BM_FullRepaintMaximised(benchmark::State& state) {
  const SIZE screen{static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1))};
  BenchWindow window(screen);
  const HWND hwnd = window.wnd.GetSafeHwnd();
  ShowWindow(hwnd, SW_MAXIMIZE);
  window.screen->ProcessPending();
  RECT client;
  GetClientRect(hwnd, &client);
  // The work area leaves the task bar.
  if (client.right != screen.cx || client.bottom != screen.cy - 40) state.SkipWithError("not maximised");
  for (auto _ : state) {
    InvalidateRect(hwnd, nullptr, FALSE);
    window.screen->ProcessPending();
  }
  CairoFloor floor(client.right, client.bottom);
  state.counters["x_cairo_fill_copy"] = MedianRatio(
      [&] {
        InvalidateRect(hwnd, nullptr, FALSE);
        window.screen->ProcessPending();
      },
      [&] { floor.FillAndCopy(); }, 21);
  state.SetLabel(std::to_string(client.right) + " x " + std::to_string(client.bottom));
}
BENCHMARK(BM_FullRepaintMaximised)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_ResizeStep(benchmark::State& state) {
  BenchWindow window;
  const HWND hwnd = window.wnd.GetSafeHwnd();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    SetWindowPos(hwnd, nullptr, 0, 0, wide ? 1600 : 1590, wide ? 900 : 890,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    window.screen->ProcessPending();
  }
  state.SetLabel("1600 x 900 <-> 1590 x 890");
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMillisecond);

}  // namespace
