// Skinned-window painting on the headless screen: the game window's own
// frame maximised and repainted whole, on screens from 640 x 480 to
// 3840 x 2160 (windows 640 x 440 to 3840 x 2120, the task bar left out),
// and one resize step (window region, component layout, repaint).
// Only painting is measured: the screen's present, a copy the client never
// runs, is left out here, and the real path to the display is display_bench's.
// The floors of the repaint are plain cairo on image surfaces of the
// window's size and format: one fill of an off-screen image ("x_cairo_fill",
// what painting alone compares with) and that fill with one copy of it to
// the window's ("x_cairo_fill_copy"), medians of interleaved pairs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/cairo_floor.h"
#include "bench/pairwise.h"
#include "frame/wnd.h"
#include "platform/headless/headless_backend.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/skin.h"

namespace {

// The headless screen without its present.
class PaintOnlyBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void PresentNative(HWND, const SurfacePixels&, const RECT&) override {}
};

struct BenchWindow {
  explicit BenchWindow(SIZE screenSize = SIZE{1920, 1080}) {
    HeadlessBackend::Settings settings;
    settings.screen = screenSize;
    auto backend = std::make_unique<PaintOnlyBackend>(settings);
    screen = backend.get();
    InstallWindowBackend(std::move(backend));
    std::u16string text;
    ready = LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", text) && skin.LoadSkinText(text) &&
            LoadResourceText(ResourceId::kGameFrame, u"RCSMLWEB", text) && wnd.GetWndBase().LoadFrame(text, &skin) &&
            wnd.CreateEx(0, u"QveBenchWnd", u"星海远征 - 双线一区",
                         WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE,
                         0, 0, 960, 700, nullptr, nullptr);
    screen->ProcessPending();
  }
  ~BenchWindow() {
    if (wnd.GetSafeHwnd()) wnd.DestroyWindow();
  }
  HeadlessBackend* screen = nullptr;
  CQVESkin skin;
  CQVEWnd wnd;
  bool ready = false;
};

void BM_FullRepaintMaximised(benchmark::State& state) {
  const SIZE screen{static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1))};
  BenchWindow window(screen);
  if (!window.ready) {
    state.SkipWithError("the game window's frame did not load");
    return;
  }
  const HWND hwnd = window.wnd.GetSafeHwnd();
  ShowWindow(hwnd, SW_MAXIMIZE);
  window.screen->ProcessPending();
  RECT r;
  GetWindowRect(hwnd, &r);
  // The work area leaves the task bar.
  if (r.right - r.left != screen.cx || r.bottom - r.top != screen.cy - 40) {
    state.SkipWithError("not maximised");
    return;
  }
  auto repaint = [&] {
    InvalidateRect(hwnd, nullptr, FALSE);
    window.screen->ProcessPending();
  };
  for (auto _ : state) repaint();
  CairoFloor floor(r.right - r.left, r.bottom - r.top);
  state.counters["x_cairo_fill"] = MedianRatio(repaint, [&] { floor.Fill(); }, 41);
  state.counters["x_cairo_fill_copy"] = MedianRatio(repaint, [&] { floor.FillAndCopy(); }, 41);
  state.SetLabel(std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top));
}
BENCHMARK(BM_FullRepaintMaximised)
    ->Args({640, 480})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void BM_ResizeStep(benchmark::State& state) {
  BenchWindow window;
  if (!window.ready) {
    state.SkipWithError("the game window's frame did not load");
    return;
  }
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
