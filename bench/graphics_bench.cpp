// A full repaint of a maximised window, as the window frame paints it: off
// screen into a 32-bit image (background fill, 40 skin backgrounds with
// corners stretched to their components by the skin engine, 20 captions),
// then one copy to the window surface. The floor is plain cairo on two
// image surfaces of the same size and format: one fill, one copy. The
// repaint reports its time as a multiple of it ("x_cairo_fill_copy",
// median of interleaved pairs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/cairo_floor.h"
#include "bench/pairwise.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "skin/skin_drawing.h"
#include "skin/skin_element.h"
#include "tests/platform/canvas.h"

namespace {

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
  Scene(int width, int height) : width(width), height(height) {
    MakeSkinImage(skin);
    background = SharedRef<SkinBackground>(new SkinBackground);
    background->image = &skin;
    background->style = SKIN_BACK_RECT;
    background->cornerWidth = 6;
    background->cornerHeight = 6;
    background->bound = RECT{0, 0, 64, 32};
    LOGFONTW lf{};
    lf.lfHeight = -12;
    std::u16string face = u"微软雅黑";
    face.copy(lf.lfFaceName, face.size());
    font.CreateFontIndirect(&lf);
    // A caption bar, a status bar and a grid of panels and buttons.
    components.push_back(RECT{0, 0, width, 35});
    components.push_back(RECT{0, height - 24, width, height});
    const int scale = width / 1920;
    for (int i = 0; i < 38; ++i) {
      int col = i % 8;
      int row = i / 8;
      int left = (20 + col * 236) * scale;
      int top = (60 + row * 200) * scale;
      components.push_back(
          RECT{left, top, left + (220 - (i % 3) * 40) * scale, top + (60 + (i % 4) * 30) * scale});
    }
  }
  int width;
  int height;
  CImage skin;
  SharedRef<SkinBackground> background;
  CFont font;
  std::vector<RECT> components;
};

void Repaint(Canvas& window, Canvas& memory, Scene& scene) {
  CDC& dc = memory.dc;
  dc.FillSolidRect(0, 0, scene.width, scene.height, RGB(18, 24, 38));
  for (const RECT& r : scene.components) DrawSkinBackground(scene.background.get(), &dc, r, scene.background->bound);
  CFont* old = dc.SelectObject(&scene.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(240, 240, 240));
  for (int i = 0; i < 20; ++i) {
    RECT r = scene.components[static_cast<size_t>(i) + 2];
    dc.DrawText(i % 2 ? u"用户中心" : u"Top-up centre 充值中心", &r,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
  }
  dc.SelectObject(old);
  window.dc.BitBlt(0, 0, scene.width, scene.height, &dc, 0, 0, SRCCOPY);
}

void BM_CairoFillAndCopy(benchmark::State& state) {
  CairoFloor floor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    floor.FillAndCopy();
    benchmark::DoNotOptimize(floor.Pixels());
  }
}
BENCHMARK(BM_CairoFillAndCopy)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  Canvas window(width, height, CLR_NONE);
  Canvas memory(width, height, CLR_NONE);
  Scene scene(width, height);
  CairoFloor floor(width, height);
  Repaint(window, memory, scene);  // fonts and glyph caches warm
  for (auto _ : state) {
    Repaint(window, memory, scene);
    benchmark::DoNotOptimize(window.image.GetPixelAddress(0, 0));
  }
  state.counters["x_cairo_fill_copy"] =
      MedianRatio([&] { Repaint(window, memory, scene); }, [&] { floor.FillAndCopy(); }, 21);
}
BENCHMARK(BM_FullRepaint)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
