// Surfaces at the device scale. Window coordinates, DC coordinates and
// every region stay logical; only image surfaces hold device pixels,
// `scale` of them to a logical pixel on each axis, with cairo's device
// scale set so that drawing on them is in logical units. For platform code
// only.
#pragma once

#include <cairo.h>

// The device scale of an image surface: 1 unless one was set.
int SurfaceScale(cairo_surface_t* surface);
// An image surface's size in logical pixels.
int LogicalWidth(cairo_surface_t* surface);
int LogicalHeight(cairo_surface_t* surface);
// A cleared ARGB32 surface of width x height logical pixels at `scale`.
cairo_surface_t* CreateScaledSurface(int width, int height, int scale);
// A new region: `region`'s rectangles in device pixels.
cairo_region_t* ToDevicePixels(const cairo_region_t* region, int scale);
// The pixel of a surface at `sourceScale` that lies under pixel `pixel` of
// a surface at `scale` (one axis, both surfaces from the same origin).
int PixelUnder(int pixel, int scale, int sourceScale);
