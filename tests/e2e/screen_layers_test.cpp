// The screen put together from top-level windows where the server cannot
// read its root: stacking, shapes, alpha and the edges of the area asked for.
#include "tests/e2e/harness/screen_layers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

ScreenLayer Solid(const RECT& rect, std::uint32_t argb, bool blend = false) {
  ScreenLayer layer;
  layer.rect = rect;
  layer.pixels.width = rect.right - rect.left;
  layer.pixels.height = rect.bottom - rect.top;
  layer.pixels.pixels.assign(static_cast<size_t>(layer.pixels.width) * layer.pixels.height, argb);
  layer.blend = blend;
  layer.shape = {rect};
  return layer;
}

TEST(ScreenLayers, LaterLayersCoverEarlierOnesInsideTheirShapesAndTheRestIsBlack) {
  ScreenLayer bottom = Solid(RECT{0, 0, 10, 10}, 0xFF0000FF);
  ScreenLayer top = Solid(RECT{4, 4, 10, 10}, 0xFFFF0000);
  // A rounded corner: the top layer's own top-left pixel is outside its shape.
  top.shape = {RECT{5, 4, 10, 5}, RECT{4, 5, 10, 10}};
  const PixelImage image = ComposeLayers(RECT{2, 2, 12, 12}, {bottom, top});
  ASSERT_EQ(image.width, 10);
  ASSERT_EQ(image.height, 10);
  struct Case {
    int x, y;  // in the area
    std::uint32_t want;
    const char* where;
  };
  for (const Case& c : {Case{0, 0, 0xFF0000FF, "the bottom layer alone"}, Case{2, 2, 0xFF0000FF, "the top's cut corner"},
                        Case{3, 2, 0xFFFF0000, "the top layer"}, Case{5, 5, 0xFFFF0000, "both, the top wins"},
                        Case{9, 9, 0xFF000000, "past every layer"}, Case{7, 1, 0xFF0000FF, "the bottom's right part"}}) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(image.At(c.x, c.y), c.want);
  }
}

TEST(ScreenLayers, A32BitLayerLiesOverWhatIsBelowByItsPremultipliedAlpha) {
  // Half-covering red (premultiplied 0x80 of 0x80), a clear pixel, an opaque
  // one, over blue; an opaque 24-bit layer's alpha byte counts for nothing.
  ScreenLayer glass = Solid(RECT{0, 0, 3, 1}, 0);
  glass.blend = true;
  glass.pixels.pixels = {0x80800000, 0x00000000, 0xFF00FF00};
  ScreenLayer plain = Solid(RECT{0, 1, 3, 2}, 0x12345678);
  const PixelImage image = ComposeLayers(RECT{0, 0, 3, 2}, {Solid(RECT{0, 0, 3, 2}, 0xFF0000FF), glass, plain});
  EXPECT_EQ(image.At(0, 0), 0xFF80007F);
  EXPECT_EQ(image.At(1, 0), 0xFF0000FF);
  EXPECT_EQ(image.At(2, 0), 0xFF00FF00);
  EXPECT_EQ(image.At(0, 1), 0xFF345678);
}

}  // namespace
