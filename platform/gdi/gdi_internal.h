// The objects behind graphics handles and the table that maps handles to
// them. Private to the graphics sources of platform/.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"

class CDC;
class CGdiObject;

namespace gdi {

// The kind travels in the low bits of every handle.
enum class Kind : std::uintptr_t {
  kRegion = 1,
  kBitmap = 2,
  kFont = 3,
  kBrush = 4,
  kPen = 5,
  kDC = 6,
  kIcon = 7,
};

struct DC;

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  // Device contexts this object is selected into.
  int selections = 0;
  // The class object attached to the handle, and the wrapper FromHandle
  // made when there was none.
  CGdiObject* permanent = nullptr;
  std::unique_ptr<CGdiObject> wrapper;
};

struct Region : Object {
  Region() : Object(Kind::kRegion), region(cairo_region_create()) {}
  ~Region() override { cairo_region_destroy(region); }
  cairo_region_t* region;
};

struct Bitmap : Object {
  explicit Bitmap(cairo_surface_t* s) : Object(Kind::kBitmap), surface(s) {}
  ~Bitmap() override { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
  // What the bitmap was made as: 1 (monochrome) or 32 bits per pixel.
  int bitsPerPixel = 32;
  bool hasAlpha = false;
  // The DC whose current or saved states select this bitmap.
  const DC* holder = nullptr;
};

struct Brush : Object {
  Brush() : Object(Kind::kBrush) {}
  COLORREF color = 0;
  bool hollow = false;
};

struct Pen : Object {
  Pen() : Object(Kind::kPen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct Font : Object {
  Font() : Object(Kind::kFont) {}
  ~Font() override;
  LOGFONTW description;
  PangoFontDescription* pango = nullptr;
  // In whole pixels: the baseline's distance from a line's top, and the
  // height of one line (ascent + descent).
  int ascent = 0;
  int lineHeight = 0;
};

struct Icon : Object {
  explicit Icon(cairo_surface_t* s) : Object(Kind::kIcon), surface(s) {}
  ~Icon() override { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

struct DCState {
  HBITMAP bitmap = nullptr;
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT viewport;
  POINT position;
  // Device coordinates; null means no clip.
  cairo_region_t* clip = nullptr;
};

struct DC : Object {
  DC() : Object(Kind::kDC) {}
  ~DC() override;
  // For a memory DC, the selected bitmap's surface; otherwise the surface
  // the DC was made over (holding a reference).
  cairo_surface_t* surface = nullptr;
  bool memory = true;
  // The device scale of bitmaps made for this DC: its surface's, or for a
  // memory DC the scale of the DC it was made compatible with.
  int scale = 1;
  cairo_region_t* systemClip = nullptr;
  DCState state;
  std::vector<DCState> saved;
  // The CDC objects attached to the handle, the latest last.
  std::vector<CDC*> attached;
  std::unique_ptr<CDC> wrapperDC;
};

// Handle table.
std::uintptr_t Insert(std::unique_ptr<Object> object);
Object* Find(const void* handle);
// Objects in the table, stock objects left out.
std::size_t LiveObjectCount();
// Deletes the object unconditionally (stock objects excepted).
void Erase(const void* handle);

template <typename T>
T* Get(const void* handle, Kind kind) {
  Object* o = Find(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline Region* GetRegion(HRGN h) { return Get<Region>(h, Kind::kRegion); }
inline Bitmap* GetBitmap(HBITMAP h) { return Get<Bitmap>(h, Kind::kBitmap); }
inline Font* GetFont(HFONT h) { return Get<Font>(h, Kind::kFont); }
inline Brush* GetBrush(HBRUSH h) { return Get<Brush>(h, Kind::kBrush); }
inline Pen* GetPen(HPEN h) { return Get<Pen>(h, Kind::kPen); }
inline DC* GetDC(HDC h) { return Get<DC>(h, Kind::kDC); }
inline Icon* GetIcon(HICON h) { return Get<Icon>(h, Kind::kIcon); }

template <typename H>
H ToHandle(std::uintptr_t value) {
  return reinterpret_cast<H>(value);
}

HRGN NewRegion(cairo_region_t* takeOwnership);
HBITMAP NewBitmap(cairo_surface_t* takeOwnership, int bitsPerPixel, bool hasAlpha);
HFONT StockFont(int index);
HBITMAP StockBitmap();
LOGFONTW StockFontDescription(int index);

// Region type of a cairo region.
int RegionType(const cairo_region_t* region);

// Fonts and text (font.cpp).
void PrepareFont(Font* font);
Font* SelectedFont(DC* dc);

// The region a DC may draw in, in device coordinates: surface, system clip
// and program clip together. The caller destroys it.
cairo_region_t* EffectiveClip(DC* dc);
// A cairo context on the DC's surface, clipped, with user space = the
// DC's logical coordinates. Null when nothing can be drawn.
cairo_t* BeginDraw(DC* dc);

// Fills a rectangle of user space with `surface` as a pattern, placed by
// `toSurface` (user space to surface coordinates).
void FillWithSurface(cairo_t* cr, cairo_surface_t* surface, cairo_extend_t extend,
                     cairo_filter_t filter, const cairo_matrix_t& toSurface, double x, double y,
                     double width, double height);
// A new ARGB32 surface holding the pixels of `surface`.
cairo_surface_t* CopySurface(cairo_surface_t* surface);

// Drawing calls shared by the C calls and the classes (dc_drawing.cpp).
void FillSolid(HDC dc, const RECT& rect, COLORREF color);

// Premultiplied ARGB word of an opaque COLORREF.
inline std::uint32_t OpaquePixel(COLORREF c) {
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
// COLORREF of a premultiplied ARGB word, colour channels divided by alpha.
COLORREF PixelToColor(std::uint32_t pixel);
void SetSourceColor(cairo_t* cr, COLORREF color);

}  // namespace gdi
