// Device contexts: creation, selected objects, colours and modes, saved
// states, viewport and clipping; and the CDC class over them.
#include <algorithm>
#include <utility>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/icon.h"

namespace gdi {
namespace {

// Counts one more DC state slot that refers to the object. Unknown handles are ignored.
void Retain(HGDIOBJ handle) {
  if (Object* o = Find(handle)) ++o->selections;
}

// Undoes one Retain. When a bitmap's last selection ends its holder is cleared, which leaves it
// free for another memory DC.
void Release(HGDIOBJ handle) {
  Object* o = Find(handle);
  if (!o) return;
  if (--o->selections == 0 && o->kind == Kind::kBitmap) static_cast<Bitmap*>(o)->holder = nullptr;
}

// Each state counts its own four objects, so an object that is both current and saved is counted
// once for each.
void RetainState(const DCState& s) {
  Retain(s.bitmap);
  Retain(s.font);
  Retain(s.brush);
  Retain(s.pen);
}

// Call this once per state that is being dropped or overwritten. The clip is nulled after it is
// destroyed, but the handles stay in place, so a second call would lower the counts again.
void ReleaseState(DCState& s) {
  Release(s.bitmap);
  Release(s.font);
  Release(s.brush);
  Release(s.pen);
  if (s.clip) cairo_region_destroy(s.clip);
  s.clip = nullptr;
}

// The plain copy shares the clip pointer, so the region is duplicated: each state owns its clip
// and ReleaseState destroys it. The copy also takes its own counts on the objects.
DCState CopyState(const DCState& s) {
  DCState copy = s;
  if (s.clip) copy.clip = cairo_region_copy(s.clip);
  RetainState(copy);
  return copy;
}

// A memory DC draws on its selected bitmap's surface, which it only borrows, and starts with the
// stock bitmap. Any other DC takes a reference on the given surface, which the destructor gives
// back.
HDC NewDC(cairo_surface_t* surface, bool memory, int scale) {
  auto dc = std::make_unique<DC>();
  dc->memory = memory;
  dc->scale = scale;
  DCState& s = dc->state;
  if (memory) {
    s.bitmap = StockBitmap();
    dc->surface = GetBitmapSurface(s.bitmap);
  } else {
    dc->surface = cairo_surface_reference(surface);
  }
  s.font = StockFont(SYSTEM_FONT);
  s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  // This counts whatever the slots hold, so it has to follow the assignments above.
  RetainState(s);
  return ToHandle<HDC>(Insert(std::move(dc)));
}

// The surface's extent; device coordinates are the surface's logical
// coordinates.
cairo_rectangle_int_t SurfaceRect(const DC* dc) {
  return {0, 0, LogicalWidth(dc->surface), LogicalHeight(dc->surface)};
}

// The program clip, or the whole surface where there is none.
cairo_region_t* CurrentClip(const DC* dc) {
  // Either way the caller gets a region of its own, which it may change and must destroy or hand
  // to SetClip.
  if (dc->state.clip) return cairo_region_copy(dc->state.clip);
  cairo_rectangle_int_t r = SurfaceRect(dc);
  return cairo_region_create_rectangle(&r);
}

// Takes ownership of `clip`; null removes the program clip. The type answered describes the
// effective clip, after the surface and the system clip have cut it, not the region passed in.
int SetClip(DC* dc, cairo_region_t* clip) {
  if (dc->state.clip) cairo_region_destroy(dc->state.clip);
  dc->state.clip = clip;
  cairo_region_t* effective = EffectiveClip(dc);
  int type = RegionType(effective);
  cairo_region_destroy(effective);
  return type;
}

// Turns logical edges into a device rectangle, accepting them in either order. With the viewport
// at (10, 5), the edges (30, 20, 0, 0) become x 10, y 5, width 30, height 20.
cairo_rectangle_int_t DeviceRect(const DC* dc, int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return {left + dc->state.viewport.x, top + dc->state.viewport.y, right - left, bottom - top};
}

}  // namespace

// The current state and each saved one hold their own counts and clip, so all of them are
// released. Only a non-memory DC gives up its surface, since a memory DC's belongs to the bitmap.
DC::~DC() {
  ReleaseState(state);
  for (DCState& s : saved) ReleaseState(s);
  if (!memory) cairo_surface_destroy(surface);
  if (systemClip) cairo_region_destroy(systemClip);
  // The wrapper is destroyed along with this object, and ~CDC deletes whatever DC it still holds.
  // Clearing its handles keeps it from deleting this DC a second time.
  if (wrapperDC) wrapperDC->m_hDC = wrapperDC->m_hAttribDC = nullptr;
}

// Starts from the whole surface and only intersects, so a program clip can't reach past the
// surface or the system clip. The caller destroys the result.
cairo_region_t* EffectiveClip(DC* dc) {
  cairo_rectangle_int_t r = SurfaceRect(dc);
  cairo_region_t* region = cairo_region_create_rectangle(&r);
  if (dc->systemClip) cairo_region_intersect(region, dc->systemClip);
  if (dc->state.clip) cairo_region_intersect(region, dc->state.clip);
  return region;
}

// Answers null when nothing can be drawn, so callers must check; otherwise they own the context
// and must destroy it. Drawing on it uses logical coordinates.
cairo_t* BeginDraw(DC* dc) {
  cairo_region_t* clip = EffectiveClip(dc);
  if (cairo_region_is_empty(clip)) {
    cairo_region_destroy(clip);
    return nullptr;
  }
  cairo_t* cr = cairo_create(dc->surface);
  // All rectangles go into one path that is clipped once. Clipping to them one at a time would
  // intersect them, and separate rectangles would leave nothing.
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, i, &r);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  }
  cairo_clip(cr);
  cairo_region_destroy(clip);
  // The region is in device coordinates, so the viewport offset may be applied only after the clip
  // path has been built.
  cairo_translate(cr, dc->state.viewport.x, dc->state.viewport.y);
  return cr;
}

// Fills the rectangle x, y, width, height with pixels taken from `surface`. The pattern remains
// the context's source afterwards, because cairo_set_source takes its own reference.
void FillWithSurface(cairo_t* cr, cairo_surface_t* surface, cairo_extend_t extend,
                     cairo_filter_t filter, const cairo_matrix_t& toSurface, double x, double y,
                     double width, double height) {
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_extend(pattern, extend);
  cairo_pattern_set_filter(pattern, filter);
  // A cairo pattern matrix maps drawing coordinates to surface coordinates, the reverse of placing
  // an image: a factor of 0.5 here shows the surface at twice its size.
  cairo_pattern_set_matrix(pattern, &toSurface);
  cairo_set_source(cr, pattern);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

// The copy has the same logical size and scale as the original and belongs to the caller.
cairo_surface_t* CopySurface(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  cairo_surface_t* copy =
      CreateScaledSurface(LogicalWidth(surface), LogicalHeight(surface), SurfaceScale(surface));
  cairo_t* cr = cairo_create(copy);
  // SOURCE replaces the destination pixels, so colour and alpha arrive as they are instead of
  // being blended.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

}  // namespace gdi

// The new DC records the scale of `dc`, or 1 without one, so that bitmaps later made for it get
// the same scale.
HDC CreateCompatibleDC(HDC dc) {
  const gdi::DC* d = gdi::GetDC(dc);
  return gdi::NewDC(nullptr, true, d ? d->scale : 1);
}

// Only image surfaces are accepted; null or another surface type gives null.
HDC CreateSurfaceDC(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  return gdi::NewDC(surface, false, SurfaceScale(surface));
}

BOOL DeleteDC(HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return FALSE;
  // Every attached CDC loses its handles first, so that none of them later uses or deletes a DC
  // that is gone.
  for (CDC* c : d->attached) c->m_hDC = c->m_hAttribDC = nullptr;
  gdi::Erase(dc);
  return TRUE;
}

cairo_surface_t* GetDCSurface(HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  return d ? d->surface : nullptr;
}

// Nothing caches the effective clip, so the change applies from the next BeginDraw; a cairo
// context already handed out keeps its old clip. The program clip is left alone.
void SetDCSystemClip(HDC dc, const cairo_region_t* region) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return;
  if (d->systemClip) cairo_region_destroy(d->systemClip);
  d->systemClip = region ? cairo_region_copy(region) : nullptr;
}

// The result is the new depth, 1 for the first save, and can be passed to RestoreDC as it is. 0
// means failure.
int SaveDC(HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return 0;
  d->saved.push_back(gdi::CopyState(d->state));
  return static_cast<int>(d->saved.size());
}

// A positive number names a saved level and a negative one counts back from the latest. With three
// saved, -1 gives index 2 and 1 gives index 0. Levels above the restored one are dropped with it,
// so a later call can't return to them.
BOOL RestoreDC(HDC dc, int saved) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || saved == 0) return FALSE;
  int depth = static_cast<int>(d->saved.size());
  int index = saved < 0 ? depth + saved : saved - 1;
  if (index < 0 || index >= depth) return FALSE;
  gdi::ReleaseState(d->state);
  // This moves the saved entry's counts and clip to the current state. The entry itself is
  // therefore not released: the loop starts one past it and resize just discards it.
  d->state = d->saved[static_cast<size_t>(index)];
  for (int i = index + 1; i < depth; ++i) gdi::ReleaseState(d->saved[static_cast<size_t>(i)]);
  d->saved.resize(static_cast<size_t>(index));
  // The surface is not part of the saved state, so a memory DC has to look it up again from the
  // restored bitmap.
  if (d->memory) d->surface = GetBitmapSurface(d->state.bitmap);
  return TRUE;
}

// Answers the handle that was selected before, or null on failure. Regions differ: they answer a
// region type cast to a handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  gdi::DC* d = gdi::GetDC(dc);
  gdi::Object* o = gdi::Find(object);
  if (!d || !o) return nullptr;
  gdi::DCState& s = d->state;
  // The new object is retained before the old one is released. Selecting the same object again
  // therefore never takes its count to zero, which would clear a bitmap's holder.
  auto swap = [&](auto& slot, auto handle) -> HGDIOBJ {
    HGDIOBJ previous = slot;
    gdi::Retain(handle);
    gdi::Release(previous);
    slot = handle;
    return previous;
  };
  switch (o->kind) {
    // The clip is a copy, so the region is not counted as selected and the DC does not depend on
    // it afterwards.
    case gdi::Kind::kRegion:
      return reinterpret_cast<HGDIOBJ>(
          static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(object))));
    // Saved states count as selections too, so a bitmap stays tied to this DC until they are
    // released. The holder check still lets the same DC select it again, and stock bitmaps may be
    // in several DCs at once.
    case gdi::Kind::kBitmap: {
      auto* b = static_cast<gdi::Bitmap*>(o);
      // A bitmap is selected into one memory DC at a time.
      if (!d->memory || (b->selections > 0 && b->holder != d && !b->stock)) return nullptr;
      HGDIOBJ previous = swap(s.bitmap, static_cast<HBITMAP>(object));
      b->holder = d;
      // Drawing goes through the DC's surface, so it must follow the selected bitmap.
      d->surface = b->surface;
      return previous;
    }
    case gdi::Kind::kFont: return swap(s.font, static_cast<HFONT>(object));
    case gdi::Kind::kBrush: return swap(s.brush, static_cast<HBRUSH>(object));
    case gdi::Kind::kPen: return swap(s.pen, static_cast<HPEN>(object));
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return d->state.bitmap;
    case OBJ_FONT: return d->state.font;
    case OBJ_BRUSH: return d->state.brush;
    case OBJ_PEN: return d->state.pen;
    default: return nullptr;
  }
}

// Only the low 24 bits are kept: 0x02102030 is stored as 0x102030. The colour belongs to the
// state, so SaveDC and RestoreDC cover it.
COLORREF SetTextColor(HDC dc, COLORREF color) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->state.textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  return d ? d->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->state.bkColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  return d ? d->state.bkColor : CLR_INVALID;
}

// An unknown mode changes nothing and answers 0.
int SetBkMode(HDC dc, int mode) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(d->state.bkMode, mode);
}

int GetBkMode(HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  return d ? d->state.bkMode : 0;
}

// Clips are stored in device coordinates, so moving the origin shifts later drawing but not a clip
// that is already set.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.viewport;
  d->state.viewport = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || !origin) return FALSE;
  *origin = d->state.viewport;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.viewport;
  d->state.viewport.x += dx;
  d->state.viewport.y += dy;
  return TRUE;
}

// The resolution is 96 in both directions whatever the DC's scale, in keeping with the logical
// coordinates callers use. Other indexes answer 0.
int GetDeviceCaps(HDC, int index) {
  return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0;
}

// The region is taken in device coordinates: the viewport is not added, unlike in
// IntersectClipRect. A null region removes the program clip, while the system clip stays in force.
int SelectClipRgn(HDC dc, HRGN region) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return RGN_ERROR;
  if (!region) return gdi::SetClip(d, nullptr);
  const cairo_region_t* r = GetRegionData(region);
  return r ? gdi::SetClip(d, cairo_region_copy(r)) : RGN_ERROR;
}

// Combines the region with the current clip. Only RGN_COPY is passed on early, which lets a null
// region remove the clip.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
  if (mode == RGN_COPY) return SelectClipRgn(dc, region);
  gdi::DC* d = gdi::GetDC(dc);
  const cairo_region_t* r = GetRegionData(region);
  if (!d || !r) return RGN_ERROR;
  // Without a program clip the combination starts from the whole surface, so RGN_DIFF then leaves
  // the surface minus the region.
  cairo_region_t* clip = gdi::CurrentClip(d);
  switch (mode) {
    case RGN_AND: cairo_region_intersect(clip, r); break;
    // A union may grow the program clip beyond the system clip; EffectiveClip cuts it back when
    // drawing.
    case RGN_OR: cairo_region_union(clip, r); break;
    case RGN_XOR: cairo_region_xor(clip, r); break;
    case RGN_DIFF: cairo_region_subtract(clip, r); break;
    // The working copy has not reached SetClip yet, so it is destroyed here and the DC keeps its
    // old clip.
    default: cairo_region_destroy(clip); return RGN_ERROR;
  }
  return gdi::SetClip(d, clip);
}

// Answers 1 with the program clip copied into `region`, 0 when there is none, leaving `region`
// untouched, and -1 for a bad handle. The system clip is not included.
int GetClipRgn(HDC dc, HRGN region) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || !GetRegionData(region)) return -1;
  if (!d->state.clip) return 0;
  HRGN copy = CreateRegionFromCairo(d->state.clip);
  CombineRgn(region, copy, nullptr, RGN_COPY);
  DeleteObject(copy);
  return 1;
}

// Gives the bounds of the effective clip in logical coordinates, or an all-zero rectangle when it
// is empty. With the viewport at x 15, a clip from device x 20 and 100 wide answers left 5 and
// right 105.
int GetClipBox(HDC dc, RECT* rect) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d || !rect) return RGN_ERROR;
  cairo_region_t* clip = gdi::EffectiveClip(d);
  *rect = RECT{};
  if (!cairo_region_is_empty(clip)) {
    cairo_rectangle_int_t e;
    cairo_region_get_extents(clip, &e);
    POINT v = d->state.viewport;
    *rect = RECT{e.x - v.x, e.y - v.y, e.x + e.width - v.x, e.y + e.height - v.y};
  }
  int type = gdi::RegionType(clip);
  cairo_region_destroy(clip);
  return type;
}

// The rectangle is in logical coordinates. Afterwards the DC has a program clip even if it had
// none, made from the whole surface.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return RGN_ERROR;
  cairo_rectangle_int_t r = gdi::DeviceRect(d, left, top, right, bottom);
  cairo_region_t* clip = gdi::CurrentClip(d);
  cairo_region_intersect_rectangle(clip, &r);
  return gdi::SetClip(d, clip);
}

// Without a program clip the rectangle is cut out of the whole surface.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return RGN_ERROR;
  cairo_rectangle_int_t r = gdi::DeviceRect(d, left, top, right, bottom);
  cairo_region_t* clip = gdi::CurrentClip(d);
  cairo_region_subtract_rectangle(clip, &r);
  return gdi::SetClip(d, clip);
}

// The class.

namespace {

// The list is used as a stack: several CDC objects may be attached to one DC, and FromHandle
// answers the latest.
void AddPermanent(CDC* cdc, HDC dc) {
  if (gdi::DC* d = gdi::GetDC(dc)) d->attached.push_back(cdc);
}

// Searches from the end, so an object attached more than once loses its latest entry.
void RemovePermanent(CDC* cdc, HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return;
  auto it = std::find(d->attached.rbegin(), d->attached.rend(), cdc);
  // A reverse iterator's base lies one element past the one it refers to, so it is advanced once
  // before the conversion.
  if (it != d->attached.rend()) d->attached.erase(std::next(it).base());
}

}  // namespace

// A CDC deletes the DC it still holds, so code that only borrows a handle must call Detach before
// the object goes.
CDC::~CDC() {
  if (m_hDC) ::DeleteDC(Detach());
}

// Prefers the latest attached object. Otherwise the DC makes one wrapper, keeps it and answers it
// again on later calls, so the pointer is good only while the DC exists. The wrapper is not in the
// attached list, so an object attached later takes precedence.
CDC* CDC::FromHandle(HDC dc) {
  gdi::DC* d = gdi::GetDC(dc);
  if (!d) return nullptr;
  if (!d->attached.empty()) return d->attached.back();
  if (!d->wrapperDC) {
    d->wrapperDC = std::make_unique<CDC>();
    d->wrapperDC->m_hDC = d->wrapperDC->m_hAttribDC = dc;
  }
  return d->wrapperDC.get();
}

// Both handles start out equal. The setters below act a second time only when m_hAttribDC refers
// to another DC.
BOOL CDC::Attach(HDC dc) {
  if (!gdi::GetDC(dc)) return FALSE;
  m_hDC = m_hAttribDC = dc;
  AddPermanent(this, dc);
  return TRUE;
}

// The DC itself lives on, and the caller becomes responsible for the returned handle.
HDC CDC::Detach() {
  HDC dc = m_hDC;
  RemovePermanent(this, dc);
  m_hDC = m_hAttribDC = nullptr;
  return dc;
}

// Refuses when a DC is already held, so that its handle is not overwritten and lost.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
  if (m_hDC) return FALSE;
  return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }

// Both DCs are restored when they differ, but only the output DC's result is reported.
BOOL CDC::RestoreDC(int saved) {
  BOOL ok = ::RestoreDC(m_hDC, saved);
  if (m_hAttribDC != m_hDC) ::RestoreDC(m_hAttribDC, saved);
  return ok;
}

// The object goes into both DCs, so text measured on the attribute DC uses the same font as text
// drawn on the output DC. The answer comes from the output DC.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
  HGDIOBJ previous = ::SelectObject(m_hDC, object);
  if (m_hAttribDC != m_hDC) ::SelectObject(m_hAttribDC, object);
  return previous;
}

// A null pen leaves the selection alone and answers null. The brush, font and bitmap overloads
// below do the same.
CPen* CDC::SelectObject(CPen* pen) {
  return pen ? CPen::FromHandle(static_cast<HPEN>(SelectObject(pen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  return brush ? CBrush::FromHandle(static_cast<HBRUSH>(SelectObject(brush->m_hObject)))
               : nullptr;
}

CFont* CDC::SelectObject(CFont* font) {
  return font ? CFont::FromHandle(static_cast<HFONT>(SelectObject(font->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(SelectObject(bitmap->m_hObject)))
                : nullptr;
}

// Replaces the clip and answers a region type, not a previous object; a null region removes the
// clip.
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }

CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

CFont* CDC::GetCurrentFont() const {
  return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

// When the DCs differ, the previous colour comes from the attribute DC, the one GetTextColor
// reads.
COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF previous = ::SetTextColor(m_hDC, color);
  if (m_hAttribDC != m_hDC) previous = ::SetTextColor(m_hAttribDC, color);
  return previous;
}
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

COLORREF CDC::SetBkColor(COLORREF color) {
  COLORREF previous = ::SetBkColor(m_hDC, color);
  if (m_hAttribDC != m_hDC) previous = ::SetBkColor(m_hAttribDC, color);
  return previous;
}
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }

int CDC::SetBkMode(int mode) {
  int previous = ::SetBkMode(m_hDC, mode);
  if (m_hAttribDC != m_hDC) previous = ::SetBkMode(m_hAttribDC, mode);
  return previous;
}
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }

// Sets both DCs; when they differ, the origin answered is the attribute DC's, as in
// GetViewportOrg.
POINT CDC::SetViewportOrg(int x, int y) {
  POINT previous;
  ::SetViewportOrgEx(m_hDC, x, y, &previous);
  if (m_hAttribDC != m_hDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &previous);
  return previous;
}
POINT CDC::SetViewportOrg(POINT origin) { return SetViewportOrg(origin.x, origin.y); }

POINT CDC::OffsetViewportOrg(int dx, int dy) {
  POINT previous;
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &previous);
  if (m_hAttribDC != m_hDC) ::OffsetViewportOrgEx(m_hAttribDC, dx, dy, &previous);
  return previous;
}

POINT CDC::GetViewportOrg() const {
  POINT origin;
  ::GetViewportOrgEx(m_hAttribDC, &origin);
  return origin;
}

// Clipping calls in this class act on the output DC alone; the attribute DC keeps its own clip.
int CDC::SelectClipRgn(CRgn* region) {
  return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
}

int CDC::SelectClipRgn(CRgn* region, int mode) {
  return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
}

int CDC::GetClipBox(RECT* rect) const { return ::GetClipBox(m_hDC, rect); }

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
int CDC::IntersectClipRect(const RECT* rect) {
  return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}
int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
}
int CDC::ExcludeClipRect(const RECT* rect) {
  return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
  ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

// The output DC's background colour stays at `color` afterwards, so a caller that needs the old
// one must set it again.
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  if (!rect) return;
  ::SetBkColor(m_hDC, color);
  gdi::FillSolid(m_hDC, *rect, color);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
  // RECT holds edges, not sizes: x 5 with width 20 gives right 25.
  RECT r{x, y, x + width, y + height};
  FillSolidRect(&r, color);
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  return region && brush ? ::FillRgn(m_hDC, *region, *brush) : FALSE;
}

POINT CDC::MoveTo(int x, int y) {
  POINT previous;
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}
POINT CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, srcX, srcY, rop);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  return ::PatBlt(m_hDC, x, y, width, height, rop);
}

BOOL CDC::GradientFill(const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh,
                       ULONG meshCount, ULONG mode) {
  return ::GradientFill(m_hDC, vertices, vertexCount, mesh, meshCount, mode);
}

BOOL CDC::DrawFrameControl(RECT* rect, UINT type, UINT state) {
  return ::DrawFrameControl(m_hDC, rect, type, state);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
BOOL CDC::DrawIcon(POINT point, HICON icon) { return ::DrawIcon(m_hDC, point.x, point.y, icon); }

int CDC::DrawText(const WCHAR* text, int length, RECT* rect, UINT format) {
  return ::DrawTextW(m_hDC, text, length, rect, format);
}

int CDC::DrawText(const std::u16string& text, RECT* rect, UINT format) {
  // The length comes from the string, so an embedded null character does not shorten what is
  // passed on.
  return ::DrawTextW(m_hDC, text.c_str(), static_cast<int>(text.size()), rect, format);
}

// Measures on the attribute DC, whereas DrawText draws on the output DC; the two agree only while
// both have the same font selected.
SIZE CDC::GetTextExtent(const WCHAR* text, int length) const {
  SIZE size;
  ::GetTextExtentPoint32W(m_hAttribDC, text, length, &size);
  return size;
}

SIZE CDC::GetTextExtent(const std::u16string& text) const {
  return GetTextExtent(text.c_str(), static_cast<int>(text.size()));
}
