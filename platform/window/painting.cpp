// Painting: update regions and WM_PAINT, window and client device contexts
// over the top-level's backing surface, window regions, layered windows,
// and the presentation of finished pixels to the backend.
#include <algorithm>
#include <cstring>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/device_scale.h"
#include "platform/window/window_internal.h"

namespace wincore {

namespace {

// Carries a window from invalidated to visible on screen. Invalidation gathers a region in the
// window's client coordinates plus frame and erase flags; BeginPaint takes these over and hands
// out a DC clipped to them, drawing straight into the top-level's backing pixels. Releasing a DC
// adds what it could have touched to the top-level's dirty rectangle, and PresentDirtyWindows
// later sends that part to the backend, composing it first when a shape or layering attributes
// alter the pixels. Rectangles and regions are in logical units, while surface data is addressed
// in device pixels.
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// An inverted rectangle becomes one of zero size: left 10 and right 4 give width 0, not -6.
cairo_rectangle_int_t ToCairo(const RECT& r) {
  return {r.left, r.top, std::max(0, Width(r)), std::max(0, Height(r))};
}

RECT Offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Goes from logical units to device pixels. Edges are scaled, not sizes, so rectangles that touch
// still touch afterwards.
RECT Scaled(const RECT& r, int scale) {
  return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}

// An answer below 1 counts as 1, so sizes multiplied by the scale cannot drop to zero.
int DeviceScale() { return std::max(1, backend().GetDeviceScale()); }

bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A window UpdateLayeredWindow gave pixels to shows those: nothing painted
// through its DCs reaches the screen, so it keeps no backing to paint in.
bool ShownFromLayer(const Window* top) { return top->layerMode == LayerMode::Update && top->layerSurface; }

// An empty rectangle must not count as a point at the origin: {0,0,0,0} joined with {50,50,60,60}
// stays {50,50,60,60} instead of growing to {0,0,60,60}.
RECT Union(const RECT& a, const RECT& b) {
  if (EmptyRect(a)) return b;
  if (EmptyRect(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The client area of a window in its top-level's window coordinates.
RECT ClientInTopLevel(const Window* w) {
  POINT o = WindowOriginInTopLevel(w);
  // clientRect and windowRect share one coordinate system, so their difference is the inset of the
  // frame. With windowRect.left 100 and clientRect.left 104, the client area starts 4 to the right
  // of the window's origin.
  return Offset({0, 0, Width(w->clientRect), Height(w->clientRect)},
                o.x + w->clientRect.left - w->windowRect.left,
                o.y + w->clientRect.top - w->windowRect.top);
}

RECT WindowInTopLevel(const Window* w) {
  POINT o = WindowOriginInTopLevel(w);
  return {o.x, o.y, o.x + Width(w->windowRect), o.y + Height(w->windowRect)};
}

// The window's shape (its rectangle, cut by its region) in top-level
// coordinates.
cairo_region_t* ShapeInTopLevel(const Window* w) {
  RECT r = WindowInTopLevel(w);
  cairo_rectangle_int_t cr = ToCairo(r);
  cairo_region_t* shape = cairo_region_create_rectangle(&cr);
  if (w->region) {
    if (const cairo_region_t* data = GetRegionData(w->region)) {
      // The window's region is relative to its own corner and is still needed there, so a copy is
      // moved into top-level coordinates.
      cairo_region_t* own = cairo_region_copy(data);
      cairo_region_translate(own, r.left, r.top);
      cairo_region_intersect(shape, own);
      cairo_region_destroy(own);
    }
  }
  // The caller owns the returned region and must destroy it.
  return shape;
}

// What a DC over `area` (client or whole window) of `w` may touch, in
// top-level coordinates: inside every ancestor's client area, outside
// clipped children and siblings above.
cairo_region_t* VisibleRegion(const Window* w, bool client) {
  RECT area = client ? ClientInTopLevel(w) : WindowInTopLevel(w);
  cairo_rectangle_int_t ca = ToCairo(area);
  cairo_region_t* visible = cairo_region_create_rectangle(&ca);
  cairo_region_t* shape = ShapeInTopLevel(w);
  cairo_region_intersect(visible, shape);
  cairo_region_destroy(shape);
  // Climbs from w up to the top-level, cutting at each step by the parent's client area and shape.
  // The clipping by siblings is repeated for each ancestor, since a window above the parent covers
  // the child too.
  for (const Window* a = w; a && !IsTopLevel(a); a = a->parent) {
    const Window* parent = a->parent;
    RECT pc = ClientInTopLevel(parent);
    cairo_rectangle_int_t cp = ToCairo(pc);
    cairo_region_intersect_rectangle(visible, &cp);
    cairo_region_t* parentShape = ShapeInTopLevel(parent);
    cairo_region_intersect(visible, parentShape);
    cairo_region_destroy(parentShape);
    if (a->style & WS_CLIPSIBLINGS) {
      for (const Window* sibling : parent->children) {
        // The child list runs from the top down, so the siblings that can cover `a` come before it
        // and the walk ends there.
        if (sibling == a) break;
        if (!(sibling->style & WS_VISIBLE)) continue;
        cairo_region_t* s = ShapeInTopLevel(sibling);
        cairo_region_subtract(visible, s);
        cairo_region_destroy(s);
      }
    }
  }
  // Direct children are enough here: whatever lies deeper is drawn inside them.
  if (w->style & WS_CLIPCHILDREN) {
    for (const Window* child : w->children) {
      if (!(child->style & WS_VISIBLE)) continue;
      cairo_region_t* s = ShapeInTopLevel(child);
      cairo_region_subtract(visible, s);
      cairo_region_destroy(s);
    }
  }
  return visible;
}

// Cairo tells user data apart by the address of the key, so its content does not matter.
const cairo_user_data_key_t kBackingKey{};

// Runs when an alias surface dies and gives back the reference it held on the backing.
void ReleaseSurface(void* data) { cairo_surface_destroy(static_cast<cairo_surface_t*>(data)); }

// The record of a DC that is still out. It keeps handles, not pointers, so a window destroyed
// before the release is simply not found again.
struct WindowDC {
  HDC dc = nullptr;
  HWND hwnd = nullptr;
  HWND topLevel = nullptr;
  // What the DC can draw on, in top-level window coordinates: the extents
  // of its clip, so a paint shows again only the part it may have changed.
  RECT drawable;
};

std::vector<WindowDC>& WindowDCs() {
  static std::vector<WindowDC> dcs;
  return dcs;
}

// A DC whose device (0, 0) is the top-left corner of `area` (top-level
// coordinates): an image surface over the same pixels as the backing, which
// it keeps alive.
HDC MakeWindowDC(Window* w, bool client, const cairo_region_t* extraClip) {
  Window* top = TopLevelOf(w);
  if (!top) return nullptr;
  if (ShownFromLayer(top)) {
    // One scratch pixel, all clipped away.
    cairo_surface_t* scratch = CreateScaledSurface(1, 1, DeviceScale());
    HDC dc = CreateSurfaceDC(scratch);
    cairo_surface_destroy(scratch);
    cairo_region_t* nothing = cairo_region_create();
    SetDCSystemClip(dc, nothing);
    cairo_region_destroy(nothing);
    // The empty drawable rectangle adds nothing to the dirty area at release, even if the window
    // has stopped being shown from its layer by then.
    WindowDCs().push_back({dc, w->hwnd, top->hwnd, RECT{}});
    return dc;
  }
  // Must come before the backing is read, as it may replace the surface after a change of size or
  // scale.
  EnsureBacking(top);
  cairo_surface_t* backing = top->backing;
  // Cairo requires a flush before the pixels of a surface are reached by other means than cairo
  // calls on it.
  cairo_surface_flush(backing);
  const int scale = SurfaceScale(backing);
  int bw = LogicalWidth(backing);
  int bh = LogicalHeight(backing);
  int stride = cairo_image_surface_get_stride(backing);
  RECT area = client ? ClientInTopLevel(w) : WindowInTopLevel(w);
  // The part of the area that lies on the backing. With bw 100, an area from -10 to 50 becomes 0
  // to 50.
  RECT inside{std::clamp<LONG>(area.left, 0, bw), std::clamp<LONG>(area.top, 0, bh),
              std::clamp<LONG>(area.right, 0, bw), std::clamp<LONG>(area.bottom, 0, bh)};
  // A window without any client area still gets a surface of at least one pixel, so a DC can be
  // made.
  int width = std::max(1, Width(area));
  int height = std::max(1, Height(area));
  cairo_surface_t* alias;
  // The alias is a plain pointer into the backing's memory, so the area must lie wholly inside it;
  // otherwise drawing could run past the buffer.
  if (area.left >= 0 && area.top >= 0 && area.right <= bw && area.bottom <= bh &&
      !EmptyRect(area)) {
    // Four bytes make one ARGB32 pixel. For an area at (10, 20), scale 2 and stride 800, the
    // offset is 20*2*800 + 10*2*4 = 32080 bytes.
    unsigned char* data =
        cairo_image_surface_get_data(backing) + area.top * scale * stride + area.left * scale * 4;
    // Takes the stride of the backing, not one from its own width, so that each row lands on the
    // matching row of the backing.
    alias = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width * scale,
                                                height * scale, stride);
    if (scale != 1) cairo_surface_set_device_scale(alias, scale, scale);
    // A surface made over foreign data does not own it. The extra reference keeps the memory valid
    // if EnsureBacking replaces the backing while the DC is still out.
    cairo_surface_set_user_data(alias, &kBackingKey, cairo_surface_reference(backing),
                                ReleaseSurface);
  } else {
    // A window reaching outside its top-level draws into a scratch surface.
    alias = CreateScaledSurface(width, height, scale);
  }
  HDC dc = CreateSurfaceDC(alias);
  cairo_surface_destroy(alias);

  cairo_region_t* clip = VisibleRegion(w, client);
  cairo_rectangle_int_t ci = ToCairo(inside);
  cairo_region_intersect_rectangle(clip, &ci);
  if (extraClip) {
    // The extra clip is relative to the area's corner and belongs to the caller, hence the copy
    // moved to top-level coordinates.
    cairo_region_t* extra = cairo_region_copy(extraClip);
    cairo_region_translate(extra, area.left, area.top);
    cairo_region_intersect(clip, extra);
    cairo_region_destroy(extra);
  }
  // Taken while the clip is still in top-level coordinates, which is what MarkDirty needs at
  // release; the next step moves the clip to the DC's own origin.
  cairo_rectangle_int_t reach;
  cairo_region_get_extents(clip, &reach);
  cairo_region_translate(clip, -area.left, -area.top);
  SetDCSystemClip(dc, clip);
  cairo_region_destroy(clip);
  WindowDCs().push_back({dc, w->hwnd, top->hwnd, RECT{reach.x, reach.y, reach.x + reach.width, reach.y + reach.height}});
  return dc;
}

// Returns false for a DC that MakeWindowDC did not record. ReleaseDC relies on this to tell a
// window's DC from the screen DC.
bool ReleaseWindowDC(HDC dc) {
  auto& dcs = WindowDCs();
  auto it = std::find_if(dcs.begin(), dcs.end(), [dc](const WindowDC& d) { return d.dc == dc; });
  if (it == dcs.end()) return false;
  // Copied out because erasing the entry invalidates the iterator.
  WindowDC d = *it;
  dcs.erase(it);
  // Drawing still pending in the alias has to reach the shared pixels before the DC goes away.
  if (cairo_surface_t* s = GetDCSurface(dc)) cairo_surface_flush(s);
  DeleteDC(dc);
  // Looked up afresh, since the top-level may have been destroyed or have switched to layer pixels
  // since the DC was made.
  if (Window* top = FindWindowObject(d.topLevel); top && !ShownFromLayer(top)) {
    // The pixels changed through another surface object, which cairo cannot notice by itself.
    if (top->backing) cairo_surface_mark_dirty(top->backing);
    MarkDirty(top, d.drawable);
  }
  return true;
}

void AddUpdate(Window* w, const cairo_region_t* region, bool erase) {
  if (!w->update) w->update = cairo_region_create();
  cairo_region_union(w->update, region);
  RECT client{0, 0, Width(w->clientRect), Height(w->clientRect)};
  cairo_rectangle_int_t cc = ToCairo(client);
  // Trimming after the union also removes older parts that fall outside a client area that has
  // since shrunk.
  cairo_region_intersect_rectangle(w->update, &cc);
  // A request to erase sticks: a later invalidation without erase does not take it back.
  if (erase) w->erasePending = true;
}

// Invalidates `region` (client coordinates of w) and, when the window
// does not clip its children, the children it covers.
void InvalidateRegion(Window* w, const cairo_region_t* region, bool erase, bool allChildren) {
  AddUpdate(w, region, erase);
  // A parent that clips its children does not draw over them, so their pixels stay good and they
  // are left alone unless the caller asks for them.
  if ((w->style & WS_CLIPCHILDREN) && !allChildren) return;
  for (Window* child : w->children) {
    cairo_region_t* r = cairo_region_copy(region);
    // A child's windowRect is in the client coordinates of its parent, the same as the region, so
    // the two can be intersected directly.
    cairo_rectangle_int_t wr = ToCairo(child->windowRect);
    cairo_region_intersect_rectangle(r, &wr);
    if (!cairo_region_is_empty(r)) {
      // Moves to the child's client coordinates: with clientRect.left at 20, x 25 becomes 5. Parts
      // over the child's frame turn negative and are trimmed by AddUpdate.
      cairo_region_translate(r, -child->clientRect.left, -child->clientRect.top);
      InvalidateRegion(child, r, erase, allChildren);
    }
    cairo_region_destroy(r);
  }
}

// How the pixels of a window with colour-key / constant-alpha layering
// reach the screen.
struct LayerRule {
  // With layering but no mode chosen yet, the window stays hidden. The key is reordered from
  // COLORREF to the pixel layout 0x00RRGGBB, so red 255, green 128, blue 0 becomes 0x00FF8000.
  // Without LWA_ALPHA the stored alpha is ignored and 255 is used.
  explicit LayerRule(const Window* top)
      : hidden(top->layerMode == LayerMode::None),
        keyed((top->layerFlags & LWA_COLORKEY) != 0),
        key((static_cast<std::uint32_t>(GetRValue(top->layerKey)) << 16) |
            (static_cast<std::uint32_t>(GetGValue(top->layerKey)) << 8) | GetBValue(top->layerKey)),
        alpha((top->layerFlags & LWA_ALPHA) ? top->layerAlpha : 255u) {}

  std::uint32_t operator()(std::uint32_t px) const {
    if (hidden) return 0;
    std::uint32_t rgb = px & 0x00FFFFFFu;
    // The key is compared before alpha is applied, as scaled colours would no longer match it.
    if (keyed && rgb == key) return 0;
    if (alpha == 255) return rgb | 0xFF000000u;
    auto scale = [this](std::uint32_t c) { return (c * alpha + 127) / 255; };
    // Colours are multiplied by alpha as well, because cairo's ARGB32 is premultiplied. Pure red
    // at alpha 128 gives (255*128 + 127) / 255 = 128 for both bytes, so 0x80800000.
    return (alpha << 24) | (scale((px >> 16) & 0xFF) << 16) | (scale((px >> 8) & 0xFF) << 8) |
           scale(px & 0xFF);
  }

  bool hidden;
  bool keyed;
  std::uint32_t key;
  std::uint32_t alpha;
};

// Composes the dirty part (window coordinates) into the presented buffer;
// both buffers are in device pixels.
void ComposeInto(Window* top, const RECT& logicalDirty) {
  // Expects `presented` to exist at the scale of the source and the dirty part to lie inside the
  // window; PresentDirtyWindows sees to both.
  const int scale = SurfaceScale(top->presented);
  const RECT dirty = Scaled(logicalDirty, scale);
  int width = cairo_image_surface_get_width(top->presented);
  int stride = cairo_image_surface_get_stride(top->presented);
  unsigned char* out = cairo_image_surface_get_data(top->presented);
  bool fromLayer = top->layerMode == LayerMode::Update && top->layerSurface;
  cairo_surface_t* source = fromLayer ? top->layerSurface : top->backing;
  cairo_surface_flush(source);
  const unsigned char* in = cairo_image_surface_get_data(source);
  int inStride = cairo_image_surface_get_stride(source);
  int inWidth = cairo_image_surface_get_width(source);
  int inHeight = cairo_image_surface_get_height(source);
  bool opaque = !fromLayer && !(top->exStyle & WS_EX_LAYERED);
  int right = std::min<int>(dirty.right, width);
  // Columns that the source can supply. Anything from here to `right` is filled by the last loop
  // of the row.
  int covered = std::min(right, inWidth);
  for (int y = dirty.top; y < dirty.bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out + y * stride);
    int x = dirty.left;
    // Rows below the end of the source skip the copy, leaving x at the left edge so that the whole
    // row is filled.
    if (y < inHeight) {
      const auto* src = reinterpret_cast<const std::uint32_t*>(in + y * inStride);
      // The common case, an ordinary window, is a plain loop the compiler
      // can vectorise.
      if (opaque) {
        for (; x < covered; ++x) row[x] = src[x] | 0xFF000000u;
      } else if (fromLayer) {
        // UpdateLayeredWindow has already applied key and alpha to these pixels, so applying them
        // again would fade them twice.
        for (; x < covered; ++x) row[x] = src[x];
      } else {
        LayerRule rule(top);
        for (; x < covered; ++x) row[x] = rule(src[x]);
      }
    }
    // Goes on where the copy stopped: with covered 80 and right 100 it fills columns 80 to 99,
    // opaque black for an ordinary window and transparent for a layered one.
    for (; x < right; ++x) row[x] = opaque ? 0xFF000000u : 0;
  }
  if (top->region) {
    // Pixels outside the window region are not part of the window.
    cairo_rectangle_int_t cd = ToCairo(dirty);
    // Starts as the dirty part and loses the shape, so what remains is to be cleared. Staying
    // within the dirty part also keeps the clearing inside the buffer.
    cairo_region_t* outside = cairo_region_create_rectangle(&cd);
    if (const cairo_region_t* shape = GetRegionData(top->region)) {
      // The shape is in logical units while this buffer is in device pixels.
      cairo_region_t* pixels = ToDevicePixels(shape, scale);
      cairo_region_subtract(outside, pixels);
      cairo_region_destroy(pixels);
    }
    for (int i = 0, n = cairo_region_num_rectangles(outside); i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(outside, i, &r);
      for (int y = r.y; y < r.y + r.height; ++y)
        std::memset(out + y * stride + r.x * 4, 0, static_cast<std::size_t>(r.width) * 4);
    }
    cairo_region_destroy(outside);
  }
  // The buffer was written directly, so cairo has to be told.
  cairo_surface_mark_dirty(top->presented);
}

std::vector<RECT> RegionRects(HRGN region) {
  std::vector<RECT> rects;
  // A null region gives an empty list, which is what SetWindowRgn passes on when a shape is
  // removed.
  const cairo_region_t* data = region ? GetRegionData(region) : nullptr;
  if (!data) return rects;
  for (int i = 0, n = cairo_region_num_rectangles(data); i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(data, i, &r);
    rects.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
  }
  return rects;
}

// No region, or one that leaves nothing of the width x height window out.
bool RegionCoversAll(HRGN region, int width, int height) {
  if (!region) return true;
  const cairo_region_t* data = GetRegionData(region);
  const cairo_rectangle_int_t all{0, 0, width, height};
  // Partial overlap does not count, because then some pixel of the window is cut away. A region
  // larger than the window does cover it.
  return data && cairo_region_contains_rectangle(data, &all) == CAIRO_REGION_OVERLAP_IN;
}

// Searches depth first and a parent before its children, so backgrounds are painted before what
// lies on them. A hidden window ends the search of its whole subtree.
Window* FindPaintIn(Window* w) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (NeedsPaint(w)) return w;
  for (Window* child : w->children)
    if (Window* found = FindPaintIn(child)) return found;
  return nullptr;
}

}  // namespace

// Unlike InvalidateRegion, this descends without regard to WS_CLIPCHILDREN and can also ask for
// the frames to be redrawn.
void InvalidateWhole(Window* w, bool erase, bool frame, bool children) {
  RECT client{0, 0, Width(w->clientRect), Height(w->clientRect)};
  cairo_rectangle_int_t cc = ToCairo(client);
  cairo_region_t* all = cairo_region_create_rectangle(&cc);
  AddUpdate(w, all, erase);
  cairo_region_destroy(all);
  if (frame) w->framePending = true;
  if (children)
    for (Window* child : w->children) InvalidateWhole(child, erase, frame, true);
}

bool NeedsPaint(const Window* w) {
  // The region may exist and yet be empty, for example after ValidateRect has subtracted the last
  // of it, so a null test is not enough.
  return w->framePending || (w->update && !cairo_region_is_empty(w->update));
}

// A window is found again on each call until its pending state is cleared, by BeginPaint or by
// validation. A handler for WM_PAINT that does neither would be asked without end.
Window* FindWindowToPaint() {
  for (Window* top : core().desktop->children)
    if (Window* w = FindPaintIn(top)) return w;
  return nullptr;
}

void EnsureBacking(Window* top) {
  if (ShownFromLayer(top)) return;
  int width = std::max(1, Width(top->windowRect));
  int height = std::max(1, Height(top->windowRect));
  const int scale = DeviceScale();
  // A change of scale alone also calls for a new surface, even when the logical size is the same.
  if (top->backing && LogicalWidth(top->backing) == width && LogicalHeight(top->backing) == height &&
      SurfaceScale(top->backing) == scale)
    return;
  cairo_surface_t* fresh = CreateScaledSurface(width, height, scale);
  if (top->backing) {
    cairo_t* cr = cairo_create(fresh);
    // Carries the old picture over to the top-left corner, so a resize does not blank what was
    // already painted. The SOURCE operator copies alpha as it is instead of blending.
    cairo_set_source_surface(cr, top->backing, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(top->backing);
  }
  top->backing = fresh;
  // Made again at the new size by the first present that needs one.
  if (top->presented) cairo_surface_destroy(top->presented);
  top->presented = nullptr;
  // The surface is new to the backend, so the whole window is to be presented, not just the part
  // painted next.
  top->dirty = {0, 0, width, height};
}

// Pointers are set to null after each release, so a second call does nothing.
void ReleasePaintState(Window* w) {
  if (w->update) cairo_region_destroy(w->update);
  w->update = nullptr;
  // The window owns its region since SetWindowRgn, so it is deleted here.
  if (w->region) DeleteObject(w->region);
  w->region = nullptr;
  if (w->layerSurface) cairo_surface_destroy(w->layerSurface);
  w->layerSurface = nullptr;
  ReleaseHiddenPixels(w);
}

// The painted picture is lost with the backing. EnsureBacking makes a new surface later but does
// not invalidate the window, so its content has to be asked for separately.
void ReleaseHiddenPixels(Window* top) {
  if (top->backing) cairo_surface_destroy(top->backing);
  top->backing = nullptr;
  if (top->presented) cairo_surface_destroy(top->presented);
  top->presented = nullptr;
}

// Keeps one bounding rectangle: {0,0,10,10} and {90,90,100,100} together make {0,0,100,100},
// including the untouched middle.
void MarkDirty(Window* top, const RECT& windowRect) { top->dirty = Union(top->dirty, windowRect); }

namespace {

// An ordinary window (not layered, its region if any the whole rectangle)
// is presented from its backing as it stands, and one UpdateLayeredWindow
// gave pixels to, its region if any the whole rectangle, from those; the
// others are composed into a buffer of their own first.
enum class Shown { Backing, Layer, Composed };

Shown HowShown(const Window* top) {
  // Tested before layering, as a shape that cuts the window needs composing even when the pixels
  // come from a layer. The minimum of 1 matches the size EnsureBacking gives the surface.
  if (!RegionCoversAll(top->region, std::max(1, Width(top->windowRect)), std::max(1, Height(top->windowRect))))
    return Shown::Composed;
  if (ShownFromLayer(top)) return Shown::Layer;
  return (top->exStyle & WS_EX_LAYERED) ? Shown::Composed : Shown::Backing;
}

// The result can be null when the surface in question has not been made yet.
cairo_surface_t* ShownSurface(const Window* top, Shown how) {
  switch (how) {
    case Shown::Backing: return top->backing;
    case Shown::Layer: return top->layerSurface;
    case Shown::Composed: return top->presented;
  }
  return nullptr;
}

// The result points into the surface and holds no copy, so it is good only while that surface
// lives. Width and height are in device pixels; `scale` leads back to logical units.
SurfacePixels PixelsOf(cairo_surface_t* shown, bool opaque) {
  cairo_surface_flush(shown);
  SurfacePixels pixels;
  pixels.data = cairo_image_surface_get_data(shown);
  pixels.width = cairo_image_surface_get_width(shown);
  pixels.height = cairo_image_surface_get_height(shown);
  pixels.stride = cairo_image_surface_get_stride(shown);
  pixels.scale = SurfaceScale(shown);
  pixels.opaque = opaque;
  return pixels;
}

}  // namespace

void PresentDirtyWindows() {
  for (Window* top : core().desktop->children) {
    // A window skipped here keeps its dirty rectangle, so a hidden one is presented once it
    // becomes visible.
    if (!top->nativeCreated || !(top->style & WS_VISIBLE) || EmptyRect(top->dirty)) continue;
    // Comes before the dirty rectangle is read, because a new backing widens it to the whole
    // window.
    EnsureBacking(top);
    int width = std::max(1, Width(top->windowRect));
    int height = std::max(1, Height(top->windowRect));
    RECT dirty{std::max<LONG>(0, top->dirty.left), std::max<LONG>(0, top->dirty.top),
               std::min<LONG>(width, top->dirty.right), std::min<LONG>(height, top->dirty.bottom)};
    // Cleared before presenting, so anything marked from here on counts for the next round.
    top->dirty = RECT{};
    if (EmptyRect(dirty)) continue;
    const Shown how = HowShown(top);
    if (how != Shown::Composed) {
      // The composed buffer is not needed this way and would go stale; dropping it also makes a
      // later return to composing start from a full one.
      if (top->presented) cairo_surface_destroy(top->presented);
      top->presented = nullptr;
    } else {
      cairo_surface_t* source = ShownFromLayer(top) ? top->layerSurface : top->backing;
      if (top->presented && (LogicalWidth(top->presented) != width || LogicalHeight(top->presented) != height ||
                             SurfaceScale(top->presented) != SurfaceScale(source))) {
        cairo_surface_destroy(top->presented);
        top->presented = nullptr;
      }
      if (!top->presented) {
        top->presented = CreateScaledSurface(width, height, SurfaceScale(source));
        // A new buffer holds none of the earlier picture, so composing just the dirty part would
        // leave the rest blank.
        dirty = RECT{0, 0, width, height};
      }
      ComposeInto(top, dirty);
    }
    // Opaque is claimed for the plain backing alone: its alpha bytes are passed on as drawing left
    // them, while the other two carry alpha that matters.
    backend().PresentNative(top->hwnd, PixelsOf(ShownSurface(top, how), how == Shown::Backing), dirty);
  }
}

int PresentedAlphaAt(Window* top, POINT p) {
  cairo_surface_t* shown = HowShown(top) == Shown::Layer ? top->layerSurface : top->presented;
  // Nothing composed and no layer means there is no alpha to read, and the answer is 0.
  if (!shown) return 0;
  const int scale = SurfaceScale(shown);
  if (p.x < 0 || p.y < 0 || p.x >= LogicalWidth(shown) || p.y >= LogicalHeight(shown)) return 0;
  const unsigned char* data = cairo_image_surface_get_data(shown);
  int stride = cairo_image_surface_get_stride(shown);
  // A logical pixel takes input where any of its device pixels shows, as
  // it would show at scale 1 where art drawn at twice the density does.
  int alpha = 0;
  for (int y = p.y * scale; y < (p.y + 1) * scale; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    // At scale 2, logical x 3 covers device columns 6 and 7. The alpha is the top byte, and the
    // greatest one found wins.
    for (int x = p.x * scale; x < (p.x + 1) * scale; ++x) alpha = std::max<int>(alpha, row[x] >> 24);
  }
  return alpha;
}

}  // namespace wincore

using namespace wincore;

// Composes nothing itself. A child window, an unknown handle or a surface not made yet gives an
// empty result.
SurfacePixels PresentedPixels(HWND hwnd) {
  Window* top = FindWindowObject(hwnd);
  if (!top || !IsTopLevel(top)) return SurfacePixels{};
  const Shown how = HowShown(top);
  cairo_surface_t* shown = ShownSurface(top, how);
  return shown ? PixelsOf(shown, how == Shown::Backing) : SurfacePixels{};
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    // A null window means every top-level, with frames and children.
    for (Window* top : core().desktop->children) InvalidateWhole(top, erase, true, true);
    return TRUE;
  }
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  RECT r = rect ? *rect : RECT{0, 0, Width(w->clientRect), Height(w->clientRect)};
  cairo_rectangle_int_t cr = ToCairo(r);
  cairo_region_t* region = cairo_region_create_rectangle(&cr);
  // Children of a window with WS_CLIPCHILDREN stay valid; RedrawWindow with RDW_ALLCHILDREN is the
  // way to include them.
  InvalidateRegion(w, region, erase != FALSE, false);
  cairo_region_destroy(region);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  // No rectangle drops the whole region and the erase request with it. A pending frame stays, so
  // the window may still need painting.
  if (!rect) {
    if (w->update) cairo_region_destroy(w->update);
    w->update = nullptr;
    w->erasePending = false;
    return TRUE;
  }
  if (w->update) {
    cairo_rectangle_int_t cr = ToCairo(*rect);
    cairo_region_t* r = cairo_region_create_rectangle(&cr);
    // Subtracting a part leaves the erase request standing for what remains.
    cairo_region_subtract(w->update, r);
    cairo_region_destroy(r);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  bool allChildren = (flags & RDW_ALLCHILDREN) != 0;
  if (flags & RDW_INVALIDATE) {
    // A region takes precedence over the rectangle.
    if (rgn) {
      if (const cairo_region_t* data = GetRegionData(rgn))
        InvalidateRegion(w, data, (flags & RDW_ERASE) != 0, allChildren);
    } else {
      RECT r = rect ? *rect : RECT{0, 0, Width(w->clientRect), Height(w->clientRect)};
      cairo_rectangle_int_t cr = ToCairo(r);
      cairo_region_t* region = cairo_region_create_rectangle(&cr);
      InvalidateRegion(w, region, (flags & RDW_ERASE) != 0, allChildren);
      cairo_region_destroy(region);
    }
    if (flags & RDW_FRAME) w->framePending = true;
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  // Comes last so that the paint already sees the invalidation and validation asked for in the
  // same call.
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  // Handles are gathered first, parents before children, because a WM_PAINT handler may create or
  // destroy windows and upset a walk over the live tree.
  std::vector<HWND> order{hwnd};
  for (std::size_t i = 0; i < order.size(); ++i)
    if (Window* x = FindWindowObject(order[i]))
      for (Window* child : x->children) order.push_back(child->hwnd);
  for (HWND h : order) {
    Window* x = FindWindowObject(h);
    // Tested when the window's turn comes, as an earlier handler in the list may have painted,
    // hidden or destroyed it.
    if (x && IsReallyVisible(x) && NeedsPaint(x)) Send(h, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  // A pending frame does not count here, so WM_PAINT can arrive while this answers FALSE.
  bool any = w->update && !cairo_region_is_empty(w->update);
  if (rect) {
    *rect = RECT{};
    if (any) {
      cairo_rectangle_int_t e;
      cairo_region_get_extents(w->update, &e);
      *rect = {e.x, e.y, e.x + e.width, e.y + e.height};
    }
  }
  return any;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !ps) return nullptr;
  if (w->framePending) {
    // Cleared before sending, so a frame change made by the handler is kept for the next paint.
    w->framePending = false;
    Send(hwnd, WM_NCPAINT, 1, 0);
    // The handler may have destroyed the window, so the old pointer cannot be used.
    if (!(w = FindWindowObject(hwnd))) return nullptr;
  }
  // Takes the region over from the window. With nothing to update it is an empty one, and the DC
  // is clipped to nothing.
  cairo_region_t* update = w->update ? w->update : cairo_region_create();
  // Detached before any drawing, so an invalidation made while painting starts a new region and
  // leads to another WM_PAINT.
  w->update = nullptr;
  bool erase = w->erasePending;
  w->erasePending = false;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(update, &e);
  *ps = PAINTSTRUCT{};
  // This is the bounding box; the clip of the DC follows the exact region and may be smaller.
  ps->rcPaint = {e.x, e.y, e.x + e.width, e.y + e.height};
  ps->hdc = MakeWindowDC(w, true, update);
  cairo_region_destroy(update);
  // Sent after the DC exists, so the erasing is held to the updated part. A zero answer means the
  // background was not erased, which fErase passes on to the painter.
  if (erase && ps->hdc) ps->fErase = !Send(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  // The DC's own record names the window, so the handle passed in is not needed.
  return ReleaseWindowDC(ps->hdc);
}

HDC GetDC(HWND hwnd) {
  // This DC is not recorded as a window's, and ReleaseDC deletes it.
  if (!hwnd) return CreateCompatibleDC(nullptr);
  Window* w = FindWindowObject(hwnd);
  if (!w || w == core().desktop) return nullptr;
  return MakeWindowDC(w, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w == core().desktop) return nullptr;
  return MakeWindowDC(w, false, nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc) return 0;
  // Recorded DCs go first, whatever handle came with them; the deletion that follows needs a null
  // window.
  if (ReleaseWindowDC(dc)) return 1;
  // The screen DC GetDC(nullptr) made.
  return !hwnd && DeleteDC(dc) ? 1 : 0;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  // Setting the same region again must not delete it, as it remains the window's.
  if (w->region && w->region != region) DeleteObject(w->region);
  w->region = region;
  if (w->nativeCreated) backend().SetNativeShape(hwnd, RegionRects(region));
  // The shape is applied when pixels are composed, so a new one needs the window's area presented
  // again even if nothing is repainted.
  if (Window* top = TopLevelOf(w)) MarkDirty(top, WindowInTopLevel(w));
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                   (redraw ? 0 : SWP_NOREDRAW));
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !w->region || !region) return RGN_ERROR;
  // Copies into the caller's region; the window keeps its own.
  return CombineRgn(region, w->region, nullptr, RGN_COPY);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !IsTopLevel(w) || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  // From here on UpdateLayeredWindow refuses this window.
  w->layerMode = LayerMode::Attributes;
  w->layerKey = key;
  w->layerAlpha = alpha;
  w->layerFlags = flags;
  if (w->layerSurface) {
    // Shown from those pixels until now, it has no painted backing.
    cairo_surface_destroy(w->layerSurface);
    w->layerSurface = nullptr;
    InvalidateWhole(w, true, true, true);
  }
  MarkDirty(w, WindowInTopLevel(w));
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Window* w = FindWindowObject(hwnd);
  // Fails until attributes have been set, and also for a window fed by UpdateLayeredWindow.
  if (!w || w->layerMode != LayerMode::Attributes) return FALSE;
  if (key) *key = w->layerKey;
  if (alpha) *alpha = w->layerAlpha;
  if (flags) *flags = w->layerFlags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* dstPoint, const SIZE* size, HDC src,
                         const POINT* srcPoint, COLORREF key, const BLENDFUNCTION* blend,
                         DWORD flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !IsTopLevel(w) || !(w->exStyle & WS_EX_LAYERED) ||
      w->layerMode == LayerMode::Attributes)
    return FALSE;
  RECT r = w->windowRect;
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  if (!dstPoint) swp |= SWP_NOMOVE;
  if (!size) swp |= SWP_NOSIZE;
  // A missing point or size means the present one is kept.
  int x = dstPoint ? dstPoint->x : r.left;
  int y = dstPoint ? dstPoint->y : r.top;
  int cx = size ? size->cx : Width(r);
  int cy = size ? size->cy : Height(r);
  if (x != r.left || y != r.top || cx != Width(r) || cy != Height(r))
    SetWindowPos(hwnd, nullptr, x, y, cx, cy, swp);
  // Moving or sizing can run window procedures, and one of them may have destroyed the window.
  if (!(w = FindWindowObject(hwnd))) return FALSE;
  // Set even without a source DC, so a call that just moves the window leaves earlier layer pixels
  // in place.
  w->layerMode = LayerMode::Update;
  if (src) {
    cairo_surface_t* from = GetDCSurface(src);
    if (!from || cairo_surface_get_type(from) != CAIRO_SURFACE_TYPE_IMAGE) return FALSE;
    cairo_surface_flush(from);
    const int scale = DeviceScale();
    int width = std::max(1, Width(w->windowRect));
    int height = std::max(1, Height(w->windowRect));
    if (!w->layerSurface || LogicalWidth(w->layerSurface) != width ||
        LogicalHeight(w->layerSurface) != height || SurfaceScale(w->layerSurface) != scale) {
      if (w->layerSurface) cairo_surface_destroy(w->layerSurface);
      w->layerSurface = CreateScaledSurface(width, height, scale);
    }
    cairo_surface_flush(w->layerSurface);
    POINT sp = srcPoint ? *srcPoint : POINT{};
    // A device pixel of the layer reads the source pixel under it.
    const int fromScale = SurfaceScale(from);
    const unsigned char* in = cairo_image_surface_get_data(from);
    int inStride = cairo_image_surface_get_stride(from);
    int inWidth = cairo_image_surface_get_width(from);
    int inHeight = cairo_image_surface_get_height(from);
    unsigned char* out = cairo_image_surface_get_data(w->layerSurface);
    int outStride = cairo_image_surface_get_stride(w->layerSurface);
    std::uint32_t keyRgb = (static_cast<std::uint32_t>(GetRValue(key)) << 16) |
                           (static_cast<std::uint32_t>(GetGValue(key)) << 8) | GetBValue(key);
    // Without ULW_ALPHA or a blend record the constant is 255, which leaves the pixels unscaled
    // below.
    std::uint32_t constant = blend && (flags & ULW_ALPHA) ? blend->SourceConstantAlpha : 255;
    bool perPixel = blend && (flags & ULW_ALPHA) && (blend->AlphaFormat & AC_SRC_ALPHA);
    for (int yy = 0; yy < height * scale; ++yy) {
      auto* row = reinterpret_cast<std::uint32_t*>(out + yy * outStride);
      int sy = PixelUnder(sp.y * scale + yy, scale, fromScale);
      for (int xx = 0; xx < width * scale; ++xx) {
        int sx = PixelUnder(sp.x * scale + xx, scale, fromScale);
        // Where the source does not reach, the pixel starts as transparent. It stays so with
        // per-pixel alpha and turns opaque black in the next step without it.
        std::uint32_t px = 0;
        if (sx >= 0 && sy >= 0 && sx < inWidth && sy < inHeight)
          px = reinterpret_cast<const std::uint32_t*>(in + sy * inStride)[sx];
        if ((flags & ULW_OPAQUE) || !perPixel) px |= 0xFF000000u;
        // Comes after alpha is filled in, so a keyed pixel ends fully transparent instead of being
        // made opaque again.
        if ((flags & ULW_COLORKEY) && (px & 0x00FFFFFFu) == keyRgb) px = 0;
        if (constant != 255) {
          auto scale = [constant](std::uint32_t c) { return (c * constant + 127) / 255; };
          // The pixels are premultiplied, so the constant scales all four bytes. At 128,
          // 0xFF804020 becomes 0x80402010.
          px = (scale(px >> 24) << 24) | (scale((px >> 16) & 0xFF) << 16) |
               (scale((px >> 8) & 0xFF) << 8) | scale(px & 0xFF);
        }
        row[xx] = px;
      }
    }
    cairo_surface_mark_dirty(w->layerSurface);
    // Shown from the layer, the window needs no backing, and EnsureBacking makes none while this
    // lasts.
    if (w->backing) cairo_surface_destroy(w->backing);
    w->backing = nullptr;
  }
  MarkDirty(w, WindowInTopLevel(w));
  return TRUE;
}
