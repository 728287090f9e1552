// A full repaint of a maximised 1920 x 1080 window, as the window frame
// paints it: off screen into a 32-bit image (background fill, 40 nine-part
// skin images stretched to their components, 20 captions), then one copy
// to the window surface. The baseline fills and copies the same surface
// once; the repaint reports its time as a multiple of it ("x_fill_copy").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/image.h"
#include "tests/platform/canvas.h"
#include "tests/platform/nine_part.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 64 x 32 button face with a 6-pixel rim and soft transparent corners.
void MakeSkinImage(CImage& image) {
  image.Create(64, 32, 32, CImage::createAlphaChannel);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      int edge = std::min(std::min(x, 63 - x), std::min(y, 31 - y));
      std::uint32_t a = edge == 0 ? 0x60 : 0xFF;
      std::uint32_t shade = edge < 6 ? 0xC0 : static_cast<std::uint32_t>(0x50 + y * 3);
      std::uint32_t r = shade * a / 255;
      *static_cast<std::uint32_t*>(image.GetPixelAddress(x, y)) =
          (a << 24) | ((r / 2) << 16) | ((r * 3 / 4) << 8) | r;
    }
  }
}

struct Scene {
  Scene() {
    MakeSkinImage(skin);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    std::u16string face = u"微软雅黑";
    face.copy(lf.lfFaceName, face.size());
    font.CreateFontIndirect(&lf);
    // A caption bar, a status bar and a grid of panels and buttons.
    components.push_back(RECT{0, 0, kWidth, 35});
    components.push_back(RECT{0, kHeight - 24, kWidth, kHeight});
    for (int i = 0; i < 38; ++i) {
      int col = i % 8;
      int row = i / 8;
      int left = 20 + col * 236;
      int top = 60 + row * 200;
      components.push_back(RECT{left, top, left + 220 - (i % 3) * 40, top + 60 + (i % 4) * 30});
    }
  }
  CImage skin;
  CFont font;
  std::vector<RECT> components;
};

void Repaint(Canvas& window, Canvas& memory, Scene& scene) {
  CDC& dc = memory.dc;
  dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(18, 24, 38));
  for (const RECT& r : scene.components) DrawNinePart(dc, scene.skin, r, 6);
  CFont* old = dc.SelectObject(&scene.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(240, 240, 240));
  for (int i = 0; i < 20; ++i) {
    RECT r = scene.components[static_cast<size_t>(i) + 2];
    dc.DrawText(i % 2 ? u"用户中心" : u"Top-up centre 充值中心", &r,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  }
  dc.SelectObject(old);
  window.dc.BitBlt(0, 0, kWidth, kHeight, &dc, 0, 0, SRCCOPY);
}

void FillAndCopy(Canvas& window, Canvas& memory) {
  memory.dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(18, 24, 38));
  window.dc.BitBlt(0, 0, kWidth, kHeight, &memory.dc, 0, 0, SRCCOPY);
}

template <typename F>
double MedianSeconds(F work, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_FillAndCopy(benchmark::State& state) {
  Canvas window(kWidth, kHeight, CLR_NONE);
  Canvas memory(kWidth, kHeight, CLR_NONE);
  for (auto _ : state) {
    FillAndCopy(window, memory);
    benchmark::DoNotOptimize(window.image.GetPixelAddress(0, 0));
  }
}
BENCHMARK(BM_FillAndCopy)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
  Canvas window(kWidth, kHeight, CLR_NONE);
  Canvas memory(kWidth, kHeight, CLR_NONE);
  Scene scene;
  Repaint(window, memory, scene);  // fonts and glyph caches warm
  for (auto _ : state) {
    Repaint(window, memory, scene);
    benchmark::DoNotOptimize(window.image.GetPixelAddress(0, 0));
  }
  double repaint = MedianSeconds([&] { Repaint(window, memory, scene); }, 15);
  double baseline = MedianSeconds([&] { FillAndCopy(window, memory); }, 15);
  state.counters["x_fill_copy"] = repaint / baseline;
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
