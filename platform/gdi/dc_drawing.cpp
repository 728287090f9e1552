// Drawing on device contexts: fills, lines, pixels, copies with raster
// operations, gradients and the menu glyphs.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/system_colors.h"

namespace {

// A brush handle may be a system colour index plus one.
bool BrushColor(HBRUSH brush, COLORREF* color) {
  // Handles from 1 up to COLOR_MENUBAR + 1 are taken as colour indices before any object lookup,
  // so a value of 16 gives GetSysColor(15). Zero is not an index and goes on to the lookup.
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  if (value > 0 && value <= static_cast<std::uintptr_t>(COLOR_MENUBAR) + 1) {
    *color = GetSysColor(static_cast<int>(value) - 1);
    return true;
  }
  gdi::Brush* b = gdi::GetBrush(brush);
  // A hollow brush has no colour to paint with, so it fails just like an unknown handle and the
  // filling calls report 0 or FALSE without drawing.
  if (!b || b->hollow) return false;
  *color = b->color;
  return true;
}

// Calls fn(row, width, x, y) for every row span of the device rectangle
// that the DC may draw in; `row` points at the surface pixel (x, y), and
// spans, x and y count the surface's own pixels (device coordinates times
// its device scale). The caller flushes and marks the surface.
template <typename F>
void ForEachSpan(gdi::DC* d, const cairo_rectangle_int_t& deviceRect, F fn) {
  if (deviceRect.width <= 0 || deviceRect.height <= 0) return;
  // The region belongs to this function, which narrows it in place and destroys it at the end.
  // Clipping is done in device coordinates, before any scaling to surface pixels.
  cairo_region_t* clip = gdi::EffectiveClip(d);
  cairo_region_intersect_rectangle(clip, &deviceRect);
  if (const int scale = SurfaceScale(d->surface); scale != 1) {
    cairo_region_t* pixels = ToDevicePixels(clip, scale);
    cairo_region_destroy(clip);
    clip = pixels;
  }
  unsigned char* data = cairo_image_surface_get_data(d->surface);
  int stride = cairo_image_surface_get_stride(d->surface);
  int n = cairo_region_num_rectangles(clip);
  // The rectangles of a cairo region do not overlap, so each pixel is visited once. SRCINVERT
  // depends on this, as a second visit would undo the first.
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, i, &r);
    for (int y = r.y; y < r.y + r.height; ++y) {
      // The stride counts bytes, so the row is found on the byte pointer first and r.x is added
      // only after the cast, in whole 32-bit pixels.
      fn(reinterpret_cast<std::uint32_t*>(data + y * stride) + r.x, r.width, r.x, y);
    }
  }
  cairo_region_destroy(clip);
}

// Only the position moves by the viewport origin; the size stays as given. The result is not yet
// multiplied by the surface scale, which ForEachSpan does itself.
cairo_rectangle_int_t ToDevice(const gdi::DC* d, int x, int y, int width, int height) {
  return {x + d->state.viewport.x, y + d->state.viewport.y, width, height};
}

// Gathers all pixels into one path and fills it once. The points are logical, as BeginDraw's
// context expects, so callers must not add the viewport origin.
void FillPixels(cairo_t* cr, const std::vector<POINT>& pixels, COLORREF color) {
  for (const POINT& p : pixels) cairo_rectangle(cr, p.x, p.y, 1, 1);
  gdi::SetSourceColor(cr, color);
  cairo_fill(cr);
}

}  // namespace

namespace gdi {

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  DC* d = GetDC(dc);
  // A rectangle with its edges reversed counts as empty and is not normalised, so nothing is drawn
  // for it.
  if (!d || rect.right <= rect.left || rect.bottom <= rect.top) return;
  cairo_t* cr = BeginDraw(d);
  if (!cr) return;
  cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  SetSourceColor(cr, color);
  cairo_fill(cr);
  cairo_destroy(cr);
}

}  // namespace gdi

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  COLORREF color;
  if (!gdi::GetDC(dc) || !rect || !BrushColor(brush, &color)) return 0;
  // FillSolid reports nothing back, so an empty rectangle with a usable brush still returns 1.
  gdi::FillSolid(dc, *rect, color);
  return 1;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  gdi::DC* d = gdi::GetDC(dc);
  const cairo_region_t* r = GetRegionData(region);
  COLORREF color;
  if (!d || !r || !BrushColor(brush, &color)) return FALSE;
  cairo_t* cr = gdi::BeginDraw(d);
  // The arguments were valid, so having no context to draw with counts as success with nothing
  // drawn.
  if (!cr) return TRUE;
  // Region coordinates are logical here, as for every filling call.
  int n = cairo_region_num_rectangles(r);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t box;
    cairo_region_get_rectangle(r, i, &box);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  }
  gdi::SetSourceColor(cr, color);
  cairo_fill(cr);
  cairo_destroy(cr);
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return FALSE;
  // The old position must be handed out before the next line overwrites it.
  if (previous) *previous = d->state.position;
  d->state.position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return FALSE;
  POINT from = d->state.position;
  // The position moves before the pen is looked at, so a chain of LineTo calls stays connected
  // even when a null pen draws nothing.
  d->state.position = POINT{x, y};
  gdi::Pen* pen = gdi::GetPen(d->state.pen);
  if (!pen || pen->style == PS_NULL) return TRUE;
  // Bresenham from the current position up to, not including, the end.
  std::vector<POINT> pixels;
  int dx = std::abs(x - from.x);
  // dy is kept negative so that one error term can be tested against both axes. From (0,0) to
  // (3,1), dx is 3, dy is -1 and error starts at 2; the pixels drawn are (0,0), (1,0) and (2,1).
  int dy = -std::abs(y - from.y);
  int sx = from.x < x ? 1 : -1;
  int sy = from.y < y ? 1 : -1;
  int error = dx + dy;
  POINT p = from;
  while (p.x != x || p.y != y) {
    pixels.push_back(p);
    // Both tests below must use the error from before this step, so it is doubled once here. When
    // both pass, the line moves diagonally.
    int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      error += dx;
      p.y += sy;
    }
  }
  cairo_t* cr = gdi::BeginDraw(d);
  if (!cr) return TRUE;
  FillPixels(cr, pixels, pen->color);
  cairo_destroy(cr);
  return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return CLR_INVALID;
  COLORREF color = CLR_INVALID;
  // Pending cairo drawing has to reach the image data before it is read directly. Nothing is
  // written here, so the surface is not marked dirty afterwards.
  cairo_surface_flush(d->surface);
  // On a scaled surface, the first of the pixel's device pixels.
  ForEachSpan(d, ToDevice(d, x, y, 1, 1), [&](std::uint32_t* row, int, int, int) {
    // At scale 2 one logical pixel covers two rows of two surface pixels, so this runs twice and
    // the test keeps the first row's value.
    if (color == CLR_INVALID) color = gdi::PixelToColor(*row);
  });
  return color;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return CLR_INVALID;
  // Stays CLR_INVALID when the clip leaves no span to write, which tells the caller that the pixel
  // was not set.
  COLORREF result = CLR_INVALID;
  cairo_surface_flush(d->surface);
  ForEachSpan(d, ToDevice(d, x, y, 1, 1), [&](std::uint32_t* row, int count, int, int) {
    std::fill(row, row + count, gdi::OpaquePixel(color));
    result = color & 0xFFFFFF;
  });
  // Tells cairo that the pixels were changed behind its back, so that later drawing does not rely
  // on stale contents.
  cairo_surface_mark_dirty(d->surface);
  return result;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
            DWORD rop) {
  gdi::DC* d = gdi::GetDC(dst);
  gdi::DC* s = gdi::GetDC(src);
  if (!d || !s || (rop != SRCCOPY && rop != SRCAND && rop != SRCINVERT)) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  cairo_rectangle_int_t target = ToDevice(d, x, y, width, height);
  // Surface pixel p of the target reads the source pixel under p + offset
  // (offset in device coordinates, so offset * scale pixels).
  const int scale = SurfaceScale(d->surface);
  const int srcScale = SurfaceScale(s->surface);
  // With the target at device x 15 and the source at 0, the offset is -15. At scale 2, target
  // pixel 30 then reads 30 - 15 * 2 = 0. Only the source's viewport is applied; its clip region
  // plays no part.
  int offsetX = srcX + s->state.viewport.x - target.x;
  int offsetY = srcY + s->state.viewport.y - target.y;
  auto sourcePixel = [scale, srcScale](int p, int offset) {
    return PixelUnder(p + offset * scale, scale, srcScale);
  };
  cairo_surface_flush(s->surface);
  cairo_surface_flush(d->surface);
  int srcWidth = cairo_image_surface_get_width(s->surface);
  int srcHeight = cairo_image_surface_get_height(s->surface);
  int srcStride = cairo_image_surface_get_stride(s->surface);
  const unsigned char* srcData = cairo_image_surface_get_data(s->surface);
  // Copying within one surface reads from a snapshot, so overlapping
  // rectangles copy as if in one step.
  std::vector<unsigned char> snapshot;
  // Rows are written from top to bottom, so moving a block down by one row would otherwise read
  // rows already overwritten. The snapshot also keeps memcpy from seeing overlapping ranges.
  if (s->surface == d->surface) {
    snapshot.assign(srcData, srcData + static_cast<size_t>(srcStride) * srcHeight);
    srcData = snapshot.data();
  }
  std::vector<std::uint32_t> resampled;
  ForEachSpan(d, target, [&](std::uint32_t* row, int count, int dx, int dy) {
    int sy = sourcePixel(dy, offsetY);
    // Leaves only this row; target rows with no source row under them keep their pixels.
    if (sy < 0 || sy >= srcHeight) return;
    const auto* sourceRow = reinterpret_cast<const std::uint32_t*>(srcData + sy * srcStride);
    const std::uint32_t* in;
    int first;
    int last;
    if (scale == srcScale) {
      const int shift = offsetX * scale;
      // Trims the span to columns that exist in the source. With dx 0 and a shift of -3, first is
      // 3, so in[3] is source column 0 and the three pixels before it stay untouched.
      first = std::max(0, -(dx + shift));
      last = std::min(count, srcWidth - (dx + shift));
      in = sourceRow + dx + shift;
    } else {
      // Surfaces of two scales: each target pixel takes the source pixel
      // under it.
      resampled.assign(static_cast<size_t>(count), 0);
      // This pair describes an empty range until some pixel finds a source column, so a span with
      // none is dropped by the first >= last test.
      first = count;
      last = 0;
      for (int i = 0; i < count; ++i) {
        const int sx = sourcePixel(dx + i, offsetX);
        if (sx < 0 || sx >= srcWidth) continue;
        resampled[static_cast<size_t>(i)] = sourceRow[sx];
        first = std::min(first, i);
        last = i + 1;
      }
      in = resampled.data();
    }
    if (first >= last) return;
    if (rop == SRCCOPY) {
      std::memcpy(row + first, in + first, static_cast<size_t>(last - first) * 4);
    } else if (rop == SRCAND) {
      for (int i = first; i < last; ++i) row[i] &= in[i];
    } else {
      for (int i = first; i < last; ++i) row[i] ^= in[i];
    }
  });
  cairo_surface_mark_dirty(d->surface);
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || rop != BLACKNESS) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  cairo_surface_flush(d->surface);
  ForEachSpan(d, ToDevice(d, x, y, width, height), [](std::uint32_t* row, int count, int, int) {
    // Zero clears the alpha too, so the result is fully transparent, unlike the opaque black a
    // fill would write.
    std::memset(row, 0, static_cast<size_t>(count) * 4);
  });
  cairo_surface_mark_dirty(d->surface);
  return TRUE;
}

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh,
                  ULONG meshCount, ULONG mode) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || !vertices || !mesh ||
      (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) {
    return FALSE;
  }
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  bool vertical = mode == GRADIENT_FILL_RECT_V;
  cairo_surface_flush(d->surface);
  for (ULONG i = 0; i < meshCount; ++i) {
    if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return FALSE;
    const TRIVERTEX* a = &vertices[rects[i].UpperLeft];
    const TRIVERTEX* b = &vertices[rects[i].LowerRight];
    // The colour runs from the vertex on the left (top) to the other.
    if ((vertical ? a->y : a->x) > (vertical ? b->y : b->x)) std::swap(a, b);
    int left = std::min(a->x, b->x);
    int top = std::min(a->y, b->y);
    int right = std::max(a->x, b->x);
    int bottom = std::max(a->y, b->y);
    const int scale = SurfaceScale(d->surface);
    int start = (vertical ? top : left) * scale;
    int span = (vertical ? bottom - top : right - left) * scale;
    // Skipping empty rectangles also keeps the division by span below from dividing by zero.
    if (span <= 0 || bottom <= top || right <= left) continue;
    // Surface pixel k of the span takes start colour + (end - start) * k /
    // span, so the far edge itself (exclusive) would be the end colour.
    std::vector<std::uint32_t> shades(static_cast<size_t>(span));
    for (int k = 0; k < span; ++k) {
      auto mix = [&](COLOR16 from, COLOR16 to) {
        // The channels are 16 bits wide and only the upper byte is used. Multiplying before
        // dividing keeps the steps: from 0 to 255 over a span of 4 gives 0, 63, 127 and 191.
        int f = from >> 8;
        int t = to >> 8;
        return static_cast<BYTE>(f + (t - f) * k / span);
      };
      shades[static_cast<size_t>(k)] =
          gdi::OpaquePixel(RGB(mix(a->Red, b->Red), mix(a->Green, b->Green), mix(a->Blue, b->Blue)));
    }
    // Spans arrive with the viewport included, while start leaves it out. At scale 2 with viewport
    // x 5 and left 10, the first dx is 30, and 30 - 10 - 20 gives shade 0. A clipped span starts
    // partway into the shades, so a partial repaint matches a full one.
    const POINT v{d->state.viewport.x * scale, d->state.viewport.y * scale};
    ForEachSpan(d, ToDevice(d, left, top, right - left, bottom - top),
                [&](std::uint32_t* row, int count, int dx, int dy) {
                  if (vertical) {
                    std::fill(row, row + count, shades[static_cast<size_t>(dy - v.y - start)]);
                  } else {
                    std::memcpy(row, &shades[static_cast<size_t>(dx - v.x - start)],
                                static_cast<size_t>(count) * 4);
                  }
                });
  }
  cairo_surface_mark_dirty(d->surface);
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || !rect || type != DFC_MENU || (state != DFCS_MENUCHECK && state != DFCS_MENUARROW)) {
    return FALSE;
  }
  // The white background has to go down first, since the black glyph is drawn over it.
  gdi::FillSolid(dc, *rect, RGB(255, 255, 255));
  // The glyphs as pixel masks, centred in the rectangle.
  static const char* const kCheck[] = {"......X", ".....XX", "X...XXX", "XX.XXX.",
                                       "XXXXX..", ".XXX...", "..X...."};
  static const char* const kArrow[] = {"X...", "XX..", "XXX.", "XXXX", "XXX.", "XX..", "X..."};
  const char* const* mask = state == DFCS_MENUCHECK ? kCheck : kArrow;
  // Taken from the first row, so all rows of a mask must be equally long. Both masks must also
  // have the 7 rows set below.
  int maskWidth = static_cast<int>(std::strlen(mask[0]));
  int maskHeight = 7;
  // The glyph is never scaled. In a rectangle 15 wide from 0, the check mark starts at (15 - 7) /
  // 2 = 4 and the arrow at (15 - 4) / 2 = 5.
  int ox = rect->left + (rect->right - rect->left - maskWidth) / 2;
  int oy = rect->top + (rect->bottom - rect->top - maskHeight) / 2;
  std::vector<POINT> pixels;
  for (int row = 0; row < maskHeight; ++row) {
    for (int col = 0; col < maskWidth; ++col) {
      if (mask[row][col] == 'X') pixels.push_back(POINT{ox + col, oy + row});
    }
  }
  cairo_t* cr = gdi::BeginDraw(d);
  if (!cr) return TRUE;
  FillPixels(cr, pixels, RGB(0, 0, 0));
  cairo_destroy(cr);
  return TRUE;
}
