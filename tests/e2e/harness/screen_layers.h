// The screen put together from its top-level windows, bottom first, for a
// server that keeps no picture of the whole screen: a rootless XWayland
// under a Wayland compositor leaves each top-level's contents apart and
// refuses to read the root.
#pragma once

#include <vector>

#include "platform/base/win_types.h"
#include "tests/e2e/harness/x_session.h"

// What one top-level shows of the area: its pixels at their place on the
// screen, cut to its shape.
struct ScreenLayer {
  RECT rect{};         // where `pixels` lie, in root coordinates
  PixelImage pixels;   // 0xAARRGGBB; premultiplied alpha when `blend`
  bool blend = false;  // a 32-bit window: laid over what is below by its alpha
  std::vector<RECT> shape;  // root coordinates; the layer shows only inside
};

// `area` as the layers show it, later layers over earlier ones, black where
// none lies; opaque (alpha 0xFF) throughout.
PixelImage ComposeLayers(const RECT& area, const std::vector<ScreenLayer>& bottomFirst);
