/*
 * Converts between logical and device pixels for cairo image surfaces by a whole-number scale. The
 * scale is stored on the surface as cairo's device scale: CreateScaledSurface sets it and the size
 * functions read it back.
 */
#include "platform/gdi/device_scale.h"

int SurfaceScale(cairo_surface_t* surface) {
  double x = 1;
  double y = 1;
  cairo_surface_get_device_scale(surface, &x, &y);
  // Fractions are cut off, so 2.5 gives 2 and 1.5 gives 1; the result is at least 1 and can be
  // divided by.
  return x >= 2 ? static_cast<int>(x) : 1;
}

int LogicalWidth(cairo_surface_t* surface) {
  return cairo_image_surface_get_width(surface) / SurfaceScale(surface);
}

int LogicalHeight(cairo_surface_t* surface) {
  return cairo_image_surface_get_height(surface) / SurfaceScale(surface);
}

cairo_surface_t* CreateScaledSurface(int width, int height, int scale) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  if (scale != 1) cairo_surface_set_device_scale(s, scale, scale);
  return s;
}

int PixelUnder(int pixel, int scale, int sourceScale) {
  if (scale == sourceScale) return pixel;
  // At scale 2 over a source at scale 1, pixel 5 gives 2 and pixel -1 gives -1, where plain
  // division would give 0.
  const int product = pixel * sourceScale;
  // Rounded down, also left of the origin.
  return product >= 0 ? product / scale : -((-product + scale - 1) / scale);
}

cairo_region_t* ToDevicePixels(const cairo_region_t* region, int scale) {
  if (scale == 1) return cairo_region_copy(region);
  cairo_region_t* out = cairo_region_create();
  for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    r = {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    cairo_region_union_rectangle(out, &r);
  }
  return out;
}
