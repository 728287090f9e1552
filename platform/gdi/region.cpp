// Regions over cairo regions: rectangles, rounded rectangles and polygons,
// combined and queried.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/region.h"

namespace {

// Corners may come in either order: (10, 0, 4, 5) is swapped to left 4, width 6, height 5. A
// rectangle of no width or height gives an empty region, not null, so callers can combine the
// result without a check.
cairo_region_t* RectRegion(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  cairo_rectangle_int_t r{left, top, right - left, bottom - top};
  return r.width > 0 && r.height > 0 ? cairo_region_create_rectangle(&r) : cairo_region_create();
}

// Rows of the rounded rectangle, each inset at both ends by the quarter
// ellipse sampled at the row's centre; the insets of the top rows mirror
// those of the bottom rows, so the four corners are the same shape.
cairo_region_t* RoundRectRegion(int left, int top, int right, int bottom, int ew, int eh) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The last column and row are left out here: left 0 and right 10 give a width of 9.
  int width = right - 1 - left;
  int height = bottom - 1 - top;
  if (width <= 0 || height <= 0) return cairo_region_create();
  ew = std::min(std::abs(ew), width);
  eh = std::min(std::abs(eh), height);
  // An ellipse under two pixels on either axis rounds nothing off, so the plain rectangle will do,
  // still one pixel short on the right and at the bottom.
  if (ew < 2 || eh < 2) return RectRegion(left, top, right - 1, bottom - 1);
  double rx = ew / 2.0;
  double ry = eh / 2.0;
  std::vector<cairo_rectangle_int_t> rows;
  for (int i = 0; i < height; ++i) {
    // k counts rows from the nearer horizontal edge, which is what mirrors the corners: at height
    // 9, rows 0 and 8 both have k = 0.
    int k = std::min(i, height - 1 - i);
    int inset = 0;
    double dy = ry - (k + 0.5);
    if (dy > 0) {
      // The ellipse equation gives the half width x at this row's centre, and the inset is what
      // remains of rx, rounded. A 10 x 10 ellipse has rx = ry = 5; row 0 has dy = 4.5, x about
      // 2.18 and inset 3, and the next rows get 1, 1, 0 and 0.
      double x = rx * std::sqrt(1.0 - (dy / ry) * (dy / ry));
      inset = static_cast<int>(std::floor(rx - x + 0.5));
    }
    // On a narrow shape whose ellipse spans the full width, the insets can use up a whole row,
    // which is then left out.
    if (width - 2 * inset > 0) rows.push_back({left + inset, top + i, width - 2 * inset, 1});
  }
  return cairo_region_create_rectangles(rows.data(), static_cast<int>(rows.size()));
}

// Pixels whose centres the polygon covers, row by row.
cairo_region_t* PolygonRegion(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) return cairo_region_create();
  LONG minY = points[0].y;
  LONG maxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  std::vector<cairo_rectangle_int_t> spans;
  std::vector<std::pair<double, int>> crossings;
  // The row at maxY is excluded, as its centre lies below the lowest point.
  for (LONG y = minY; y < maxY; ++y) {
    double yc = y + 0.5;
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      // Corners are whole numbers and yc ends in .5, so a row never passes through a corner.
      // Horizontal edges fail both tests, which also keeps the division below from dividing by
      // zero.
      if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
        double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
        // The sign records whether the edge runs down (1) or up (-1), for the winding count.
        crossings.emplace_back(x, b.y > a.y ? 1 : -1);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      // WINDING fills wherever the running sum is not zero. Otherwise the gaps between crossings
      // alternate: 0 to 1 is inside, 1 to 2 outside, 2 to 3 inside.
      bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Rounds to the first pixel whose centre is at or right of the crossing. Crossings at 1.5
      // and 4.0 give x0 = 1 and x1 = 4, so pixels 1 to 3 are covered. Both ends round alike, so
      // polygons sharing an edge neither overlap nor leave a gap.
      int x0 = static_cast<int>(std::ceil(crossings[i].first - 0.5));
      int x1 = static_cast<int>(std::ceil(crossings[i + 1].first - 0.5));
      if (x1 > x0) spans.push_back({x0, static_cast<int>(y), x1 - x0, 1});
    }
  }
  return cairo_region_create_rectangles(spans.data(), static_cast<int>(spans.size()));
}

// Swaps the contents behind a handle, which itself stays valid. The old region is destroyed first,
// so `region` must be a separate one, and it belongs to the handle afterwards.
void Replace(gdi::Region* r, cairo_region_t* region) {
  cairo_region_destroy(r->region);
  r->region = region;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return gdi::NewRegion(RectRegion(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
  return gdi::NewRegion(RoundRectRegion(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return gdi::NewRegion(PolygonRegion(points, count, fillMode));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  gdi::Region* d = gdi::GetRegion(dest);
  gdi::Region* a = gdi::GetRegion(src1);
  if (!d || !a) return RGN_ERROR;
  // Working on a copy lets dest be the same handle as either source, and leaves dest untouched
  // when the operation fails.
  cairo_region_t* result = cairo_region_copy(a->region);
  if (mode != RGN_COPY) {
    gdi::Region* b = gdi::GetRegion(src2);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    // A missing src2 turns the mode into 0 and so ends in the default case as an error. RGN_COPY
    // never gets here and needs no src2.
    switch (b ? mode : 0) {
      case RGN_AND: status = cairo_region_intersect(result, b->region); break;
      case RGN_OR: status = cairo_region_union(result, b->region); break;
      case RGN_XOR: status = cairo_region_xor(result, b->region); break;
      case RGN_DIFF: status = cairo_region_subtract(result, b->region); break;
      default: status = CAIRO_STATUS_INVALID_INDEX; break;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
      cairo_region_destroy(result);
      return RGN_ERROR;
    }
  }
  Replace(d, result);
  return gdi::RegionType(d->region);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  gdi::Region* r = gdi::GetRegion(region);
  if (!r) return RGN_ERROR;
  cairo_region_translate(r->region, dx, dy);
  return gdi::RegionType(r->region);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  gdi::Region* r = gdi::GetRegion(region);
  if (!r) return FALSE;
  Replace(r, RectRegion(left, top, right, bottom));
  return TRUE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  gdi::Region* r = gdi::GetRegion(region);
  return r && cairo_region_contains_point(r->region, x, y) ? TRUE : FALSE;
}

// Touching a single pixel of the region is enough. Unlike the creating calls, this does not swap
// reversed corners: such a rectangle counts as empty and gives FALSE.
BOOL RectInRegion(HRGN region, const RECT* rect) {
  gdi::Region* r = gdi::GetRegion(region);
  if (!r || !rect) return FALSE;
  cairo_rectangle_int_t box{rect->left, rect->top, rect->right - rect->left,
                            rect->bottom - rect->top};
  if (box.width <= 0 || box.height <= 0) return FALSE;
  return cairo_region_contains_rectangle(r->region, &box) != CAIRO_REGION_OVERLAP_OUT;
}

int GetRgnBox(HRGN region, RECT* rect) {
  gdi::Region* r = gdi::GetRegion(region);
  if (!r || !rect) return RGN_ERROR;
  *rect = RECT{};
  // For an empty region the box stays all zero, and the region type is still returned.
  if (!cairo_region_is_empty(r->region)) {
    cairo_rectangle_int_t e;
    cairo_region_get_extents(r->region, &e);
    *rect = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  }
  return gdi::RegionType(r->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  gdi::Region* ra = gdi::GetRegion(a);
  gdi::Region* rb = gdi::GetRegion(b);
  return ra && rb && cairo_region_equal(ra->region, rb->region) ? TRUE : FALSE;
}

// The pointer is lent, not given: it stays the handle's own and dies when CombineRgn or SetRectRgn
// replaces the contents.
const cairo_region_t* GetRegionData(HRGN region) {
  gdi::Region* r = gdi::GetRegion(region);
  return r ? r->region : nullptr;
}

// Copies, so the caller keeps its own region; null makes an empty one.
HRGN CreateRegionFromCairo(const cairo_region_t* region) {
  return gdi::NewRegion(region ? cairo_region_copy(region) : cairo_region_create());
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  // The leading :: is needed: without it the name would find this method again instead of the free
  // function.
  return Attach(::CreateRectRgn(left, top, right, bottom));
}
BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                              int ellipseHeight) {
  return Attach(::CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight));
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  return Attach(::CreatePolygonRgn(points, count, fillMode));
}
// No handle is made here: the result replaces the contents of the region this object already
// holds, so one must be created first. CopyRgn has the same need.
int CRgn::CombineRgn(const CRgn* src1, const CRgn* src2, int mode) {
  return ::CombineRgn(*this, src1 ? static_cast<HRGN>(*src1) : nullptr,
                      src2 ? static_cast<HRGN>(*src2) : nullptr, mode);
}
int CRgn::CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return ::PtInRegion(*this, point.x, point.y); }
BOOL CRgn::EqualRgn(const CRgn* other) const {
  return other ? ::EqualRgn(*this, *other) : FALSE;
}
