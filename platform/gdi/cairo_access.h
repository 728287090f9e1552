// For platform code only (window core, backends): the cairo objects under
// the graphics handles. Nothing outside platform/ includes this header.
#pragma once

#include <cairo.h>

#include "platform/gdi/gdi.h"

// The image surface of a bitmap (ARGB32, premultiplied), borrowed: it
// lives as long as the bitmap. Null for an unknown handle.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);

// A device context drawing straight onto `surface` (a window's backing
// surface); it holds a reference until DeleteDC. Clips and viewport start
// empty and at (0, 0).
HDC CreateSurfaceDC(cairo_surface_t* surface);
// The surface a DC draws on (for a memory DC, its selected bitmap's),
// borrowed. Null for an unknown handle.
cairo_surface_t* GetDCSurface(HDC dc);
// The part of the surface the DC may touch at all, in device coordinates
// (a window's visible part, a paint's update region); null removes it. The
// program's own clip region is intersected with it and never reaches
// outside it. The region is copied.
void SetDCSystemClip(HDC dc, const cairo_region_t* region);

// The rectangles of a region, borrowed: valid until the region changes.
const cairo_region_t* GetRegionData(HRGN region);
// A region holding a copy of `region`.
HRGN CreateRegionFromCairo(const cairo_region_t* region);
