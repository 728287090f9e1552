// The handle table, stock objects, generic object calls, brushes and pens,
// and the class wrappers of graphics objects.
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/region.h"
#include "platform/gdi/system_colors.h"

namespace gdi {
namespace {

// Owns every graphics object. Insert files an object under a new handle, Find lends out a bare
// pointer to it, and Erase takes it out again. The lock covers the map and the serial counter, not
// the objects themselves, so a pointer from Find holds good just until that handle is erased.
struct Table {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> objects;
  // Serials start high so that no handle is mistaken for a system colour
  // index passed as a brush (COLOR_* + 1).
  std::uintptr_t nextSerial = 0x10000;
};

// Allocated on first use and never freed, so class objects with static lifetime can still look up
// and delete their handles while the program exits.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

std::uintptr_t Insert(std::unique_ptr<Object> object) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  // The serial sits above three kind bits, which hold the values 1 to 7. With the first serial,
  // 0x10000, a brush (kind 4) gets 0x80000 | 4 = 0x80004. Serials only count up, so a stale handle
  // finds nothing instead of a newer object. The kind must be read before the object is moved into
  // the map.
  std::uintptr_t handle = (t.nextSerial++ << 3) | static_cast<std::uintptr_t>(object->kind);
  t.objects.emplace(handle, std::move(object));
  return handle;
}

// Walks the whole table under the lock. DCs and icons count too, as they live in the same table.
std::size_t LiveObjectCount() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  std::size_t count = 0;
  for (const auto& entry : t.objects) {
    if (!entry.second->stock) ++count;
  }
  return count;
}

Object* Find(const void* handle) {
  if (!handle) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

void Erase(const void* handle) {
  // Declared outside the locked block so that the object dies after the lock is released.
  // Destructors can come back into Find, and the mutex is not recursive.
  std::unique_ptr<Object> doomed;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end() || it->second->stock) return;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  // The class objects that named the handle forget it.
  if (doomed->permanent) doomed->permanent->m_hObject = nullptr;
  if (doomed->wrapper) doomed->wrapper->m_hObject = nullptr;
}

HRGN NewRegion(cairo_region_t* takeOwnership) {
  auto r = std::make_unique<Region>();
  // The Region constructor already made an empty region, which has to go before the pointer is
  // replaced or it would leak.
  cairo_region_destroy(r->region);
  r->region = takeOwnership;
  return ToHandle<HRGN>(Insert(std::move(r)));
}

// The depth and the alpha flag are only recorded; the surface's format stays as it is. The surface
// is released when the bitmap object is destroyed.
HBITMAP NewBitmap(cairo_surface_t* takeOwnership, int bitsPerPixel, bool hasAlpha) {
  auto b = std::make_unique<Bitmap>(takeOwnership);
  b->bitsPerPixel = bitsPerPixel;
  b->hasAlpha = hasAlpha;
  return ToHandle<HBITMAP>(Insert(std::move(b)));
}

int RegionType(const cairo_region_t* region) {
  int n = cairo_region_num_rectangles(region);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Undoes premultiplication with rounding. For alpha 128 and a stored channel of 64, (64 * 255 +
// 64) / 128 gives 128. Alpha 0 returns black early, which also avoids dividing by zero.
COLORREF PixelToColor(std::uint32_t pixel) {
  unsigned a = pixel >> 24;
  if (a == 0) return 0;
  auto channel = [a](unsigned v) { return static_cast<BYTE>(a == 255 ? v : (v * 255 + a / 2) / a); };
  return RGB(channel((pixel >> 16) & 0xFF), channel((pixel >> 8) & 0xFF), channel(pixel & 0xFF));
}

void SetSourceColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

namespace {

// Builds a new object on each call; GetStockObject makes sure this happens once per index. Indices
// without a case give null.
HGDIOBJ MakeStock(int index) {
  std::unique_ptr<Object> o;
  auto brush = [](COLORREF c, bool hollow) {
    auto b = std::make_unique<Brush>();
    b->color = c;
    b->hollow = hollow;
    return b;
  };
  auto pen = [](int style, COLORREF c) {
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->color = c;
    return p;
  };
  switch (index) {
    case WHITE_BRUSH: o = brush(RGB(255, 255, 255), false); break;
    case LTGRAY_BRUSH: o = brush(RGB(192, 192, 192), false); break;
    case GRAY_BRUSH: o = brush(RGB(128, 128, 128), false); break;
    case DKGRAY_BRUSH: o = brush(RGB(64, 64, 64), false); break;
    case BLACK_BRUSH: o = brush(RGB(0, 0, 0), false); break;
    case NULL_BRUSH: o = brush(0, true); break;
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      auto f = std::make_unique<Font>();
      f->description = StockFontDescription(index);
      o = std::move(f);
      break;
    }
    default: return nullptr;
  }
  // Set before the object enters the table, so no other thread can find it unmarked and erase it.
  o->stock = true;
  return ToHandle<HGDIOBJ>(Insert(std::move(o)));
}

}  // namespace

HFONT StockFont(int index) { return static_cast<HFONT>(GetStockObject(index)); }

// A single 1 x 1 bitmap, made on the first call. It is recorded as 1 bit per pixel although its
// surface is ARGB32.
HBITMAP StockBitmap() {
  static HBITMAP stock = [] {
    HBITMAP b = NewBitmap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), 1, false);
    Find(b)->stock = true;
    return b;
  }();
  return stock;
}

}  // namespace gdi

HGDIOBJ GetStockObject(int index) {
  constexpr int kCount = DEFAULT_GUI_FONT + 1;
  static std::mutex lock;
  static HGDIOBJ stock[kCount] = {};
  if (index < 0 || index >= kCount) return nullptr;
  // Held while MakeStock runs, so two threads cannot both create the same object. Nothing
  // MakeStock calls may ask for a stock object, because this mutex is not recursive either.
  std::lock_guard<std::mutex> guard(lock);
  if (!stock[index]) stock[index] = gdi::MakeStock(index);
  return stock[index];
}

BOOL DeleteObject(HGDIOBJ object) {
  gdi::Object* o = gdi::Find(object);
  // DCs and icons share the table but have their own calls for destruction, so they are refused
  // here.
  if (!o || o->kind == gdi::Kind::kDC || o->kind == gdi::Kind::kIcon) return FALSE;
  // Reports success but keeps the object, so callers may delete stock handles without checking for
  // them.
  if (o->stock) return TRUE;
  // A DC draws straight onto the selected bitmap's surface, so the bitmap has to be selected out
  // first. Other kinds are erased even while selected.
  if (o->kind == gdi::Kind::kBitmap && o->selections > 0) return FALSE;
  gdi::Erase(object);
  return TRUE;
}

// With a null buffer the result is the full size needed; otherwise at most `size` bytes are copied
// and their count returned. Only fonts and bitmaps have a description; other kinds return 0.
int GetObjectW(HGDIOBJ object, int size, void* buffer) {
  gdi::Object* o = gdi::Find(object);
  if (!o || size < 0) return 0;
  auto copy = [&](const void* data, int total) {
    if (!buffer) return total;
    int n = size < total ? size : total;
    std::memcpy(buffer, data, static_cast<std::size_t>(n));
    return n;
  };
  if (o->kind == gdi::Kind::kFont) {
    return copy(&static_cast<gdi::Font*>(o)->description, static_cast<int>(sizeof(LOGFONTW)));
  }
  if (o->kind == gdi::Kind::kBitmap) {
    auto* b = static_cast<gdi::Bitmap*>(o);
    // bmBits lets the caller write the pixels behind cairo's back.
    cairo_surface_flush(b->surface);
    cairo_surface_mark_dirty(b->surface);
    BITMAP bm;
    bm.bmWidth = cairo_image_surface_get_width(b->surface);
    bm.bmHeight = cairo_image_surface_get_height(b->surface);
    bm.bmWidthBytes = cairo_image_surface_get_stride(b->surface);
    bm.bmPlanes = 1;
    // The recorded depth, which for the stock bitmap is 1 even though its pixels take 32 bits.
    bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel);
    bm.bmBits = cairo_image_surface_get_data(b->surface);
    return copy(&bm, static_cast<int>(sizeof(BITMAP)));
  }
  return 0;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<gdi::Brush>();
  // Keeps the three colour bytes and drops the top byte.
  b->color = color & 0xFFFFFF;
  return gdi::ToHandle<HBRUSH>(gdi::Insert(std::move(b)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto p = std::make_unique<gdi::Pen>();
  p->style = style;
  // Zero and negative widths become a pen one unit wide.
  p->width = width < 1 ? 1 : width;
  p->color = color & 0xFFFFFF;
  return gdi::ToHandle<HPEN>(gdi::Insert(std::move(p)));
}

// Computes a * b / c in 64 bits, rounding halves away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4,
// and -7 gives -4. A zero divisor or a result outside int returns -1, which can also be a genuine
// result.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long half = c / 2;
  long long r = ((p < 0) == (c < 0)) ? (p + half) / c : (p - half) / c;
  if (r > INT_MAX || r < INT_MIN) return -1;
  return static_cast<int>(r);
}

// Class wrappers.

namespace {

template <typename T>
T* WrapperFor(HGDIOBJ handle) {
  gdi::Object* o = gdi::Find(handle);
  if (!o || o->kind == gdi::Kind::kDC || o->kind == gdi::Kind::kIcon) return nullptr;
  // An attached class object wins over a temporary wrapper, provided it is of the requested class;
  // a null pointer simply fails the cast.
  if (auto* p = dynamic_cast<T*>(o->permanent)) return p;
  if (auto* w = dynamic_cast<T*>(o->wrapper.get())) return w;
  auto w = std::make_unique<T>();
  w->m_hObject = handle;
  T* result = w.get();
  // The old wrapper is destroyed by the next assignment, and its destructor deletes whatever
  // handle it still holds. Clearing the handle first keeps the graphics object alive. Pointers to
  // the old wrapper end here.
  if (o->wrapper) o->wrapper->m_hObject = nullptr;
  o->wrapper = std::move(w);
  return result;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return WrapperFor<CGdiObject>(handle); }

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  gdi::Object* o = gdi::Find(handle);
  // An object that already holds a handle refuses a second one; it has to be detached or deleted
  // first.
  if (!o || m_hObject) return FALSE;
  m_hObject = handle;
  o->permanent = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (gdi::Object* o = gdi::Find(h)) {
    // Another class object may be the registered one, for instance when a temporary wrapper is
    // detached, and its link must stay.
    if (o->permanent == this) o->permanent = nullptr;
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detaching first clears the link to this object before the handle is erased. The class object
  // ends up empty even when the global call refuses, as it does for a selected bitmap.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* buffer) const {
  return ::GetObjectW(m_hObject, size, buffer);
}

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
CBrush* CBrush::FromHandle(HBRUSH handle) { return WrapperFor<CBrush>(handle); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
CPen* CPen::FromHandle(HPEN handle) { return WrapperFor<CPen>(handle); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  return Attach(::CreatePen(style, width, color));
}

// These lookups for regions, bitmaps and fonts are defined here because WrapperFor is local to
// this source.
CRgn* CRgn::FromHandle(HRGN handle) { return WrapperFor<CRgn>(handle); }
CBitmap* CBitmap::FromHandle(HBITMAP handle) { return WrapperFor<CBitmap>(handle); }
CFont* CFont::FromHandle(HFONT handle) { return WrapperFor<CFont>(handle); }
