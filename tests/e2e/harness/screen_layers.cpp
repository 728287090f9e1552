/*
 * Paints window pictures over a black, opaque canvas in stacking order. Each layer is cut to the
 * area, its own rectangle, its pixels and its shape, then blended or copied.
 */
#include "tests/e2e/harness/screen_layers.h"

#include <algorithm>
#include <cstdint>

namespace {

bool Inside(const std::vector<RECT>& shape, LONG x, LONG y) {
  return std::any_of(shape.begin(), shape.end(),
                     [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// Premultiplied `over` on an opaque `under`, channel by channel.
std::uint32_t Over(std::uint32_t over, std::uint32_t under) {
  // With alpha 0x80 `keep` is 127, so a premultiplied 64 over 200 gives 64 + (200 * 127 + 127) /
  // 255 = 164. The min holds back a channel that would overflow into its neighbour.
  const std::uint32_t keep = 255 - (over >> 24);
  std::uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t top = (over >> shift) & 0xFF;
    const std::uint32_t below = (under >> shift) & 0xFF;
    out |= std::min<std::uint32_t>(255, top + (below * keep + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

PixelImage ComposeLayers(const RECT& area, const std::vector<ScreenLayer>& bottomFirst) {
  PixelImage out;
  out.width = std::max<LONG>(0, area.right - area.left);
  out.height = std::max<LONG>(0, area.bottom - area.top);
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0xFF000000);
  for (const ScreenLayer& layer : bottomFirst) {
    const LONG left = std::max(area.left, layer.rect.left);
    // Also bounded by the picture's width, so a picture smaller than its rectangle is not read
    // past its end.
    const LONG right = std::min({area.right, layer.rect.right, layer.rect.left + layer.pixels.width});
    const LONG top = std::max(area.top, layer.rect.top);
    const LONG bottom = std::min({area.bottom, layer.rect.bottom, layer.rect.top + layer.pixels.height});
    for (LONG y = top; y < bottom; ++y) {
      for (LONG x = left; x < right; ++x) {
        if (!Inside(layer.shape, x, y)) continue;
        const std::uint32_t pixel = layer.pixels.At(x - layer.rect.left, y - layer.rect.top);
        std::uint32_t& to = out.pixels[static_cast<size_t>(y - area.top) * out.width + (x - area.left)];
        to = layer.blend ? Over(pixel, to) : (pixel | 0xFF000000);
      }
    }
  }
  return out;
}
