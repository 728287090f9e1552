// Images over bitmaps: PNG loading, pixel access, the image's own memory
// DC, and scaled and tiled drawing with alpha or a colour key.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/image.h"
#include "platform/base/text.h"

namespace {

// A read position in PNG data that belongs to the caller. The offset never passes the size, which
// keeps the subtraction in ReadPng from wrapping.
struct PngReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset;
};

// Delivers the full length or fails; a truncated PNG therefore ends in an error status, not in a
// partly filled buffer.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  if (r->size - r->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->offset, length);
  r->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// The source rectangle limited to the image; false when nothing is left.
bool ClampSource(const RECT& src, int width, int height, RECT* out) {
  // Cuts each edge on its own: a source from 10 to 50 in an image 32 wide becomes 10 to 32. The
  // caller's rectangle is left alone because StretchPart still needs its full size for the scale.
  out->left = std::max<LONG>(src.left, 0);
  out->top = std::max<LONG>(src.top, 0);
  out->right = std::min<LONG>(src.right, width);
  out->bottom = std::min<LONG>(src.bottom, height);
  return out->right > out->left && out->bottom > out->top;
}

// A copy of one rectangle (logical) of `surface`, read as the attributes
// say, at the surface's scale.
cairo_surface_t* CopyPixels(cairo_surface_t* surface, const RECT& logical,
                            const ImageDrawAttributes& attributes) {
  const int scale = SurfaceScale(surface);
  // Turns logical edges into device pixels. At scale 2, edges 10 and 20 become 20 and 40, and the
  // copy is again 10 logical units wide.
  const RECT r{logical.left * scale, logical.top * scale, logical.right * scale, logical.bottom * scale};
  int w = r.right - r.left;
  int h = r.bottom - r.top;
  cairo_surface_t* copy = CreateScaledSurface(w / scale, h / scale, scale);
  // The pixels are read directly from memory, so callers flush the surface before they come here.
  const unsigned char* in = cairo_image_surface_get_data(surface);
  int inStride = cairo_image_surface_get_stride(surface);
  unsigned char* out = cairo_image_surface_get_data(copy);
  int outStride = cairo_image_surface_get_stride(copy);
  // Compared with the low 24 bits of the ARGB word, so the key carries red in bits 16 to 23, the
  // reverse of a COLORREF.
  std::uint32_t key = attributes.colorKey & 0xFFFFFF;
  for (int y = 0; y < h; ++y) {
    // The stride counts bytes, so the row is found before the cast, and the left edge is added in
    // whole pixels after it.
    const auto* src = reinterpret_cast<const std::uint32_t*>(in + (r.top + y) * inStride) + r.left;
    auto* dst = reinterpret_cast<std::uint32_t*>(out + y * outStride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = src[x];
      switch (attributes.pixels) {
        case ImageDrawAttributes::Pixels::kAlpha: dst[x] = p; break;
        case ImageDrawAttributes::Pixels::kOpaque: dst[x] = p | 0xFF000000u; break;
        case ImageDrawAttributes::Pixels::kColorKey:
          // Pixels of the key colour become fully transparent, which is all zero in premultiplied
          // form. The rest become opaque whatever alpha they had.
          dst[x] = (p & 0xFFFFFF) == key ? 0 : (p | 0xFF000000u);
          break;
      }
    }
  }
  // Tells cairo that the pixels were changed behind its back, so it does not draw from outdated
  // knowledge of them.
  cairo_surface_mark_dirty(copy);
  return copy;
}

// Device pixels per logical pixel where the DC's drawing lands.
int PixelsPerPoint(const gdi::DC& d) { return d.surface ? SurfaceScale(d.surface) : 1; }

// The PNG's pixels as a 32-bit bitmap at scale 1, or null when the data is
// not a PNG.
HBITMAP DecodePng(const void* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  PngReader reader{static_cast<const unsigned char*>(data), size, 0};
  cairo_surface_t* png = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  // On failure cairo still returns a surface object that carries the error, so it is destroyed on
  // this path as well.
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  bool alpha = cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32;
  cairo_surface_t* surface = png;
  if (!alpha) {
    // Opaque PNGs arrive without an alpha byte; store them opaque.
    surface = gdi::CopySurface(png);
    cairo_surface_destroy(png);
  }
  return gdi::NewBitmap(surface, 32, alpha);
}

}  // namespace

// A higher-resolution version of an image, decoded when a dense enough DC first needs it. The PNG
// data is only pointed to and must outlive this object. Images hold it through a shared pointer,
// so those that share it decode it once, and the last one frees the bitmap.
struct CImage::DenserPixels {
  const void* data;
  std::size_t size;
  int scale;
  bool decoded = false;
  HBITMAP bitmap = nullptr;

  ~DenserPixels() {
    if (bitmap) DeleteObject(bitmap);
  }
  // The decoded pixels at their scale, null when they are not exactly
  // `scale` times the logical size.
  HBITMAP Decode(int width, int height) {
    if (decoded) return bitmap;
    // Set before the attempt, so data that fails to decode or has the wrong size is not tried
    // again on each draw.
    decoded = true;
    bitmap = DecodePng(data, size);
    cairo_surface_t* surface = GetBitmapSurface(bitmap);
    if (!surface) return nullptr;
    // Checked in real pixels: a 16 x 16 image with scale 2 needs exactly 32 x 32.
    if (cairo_image_surface_get_width(surface) != width * scale ||
        cairo_image_surface_get_height(surface) != height * scale) {
      DeleteObject(bitmap);
      bitmap = nullptr;
      return nullptr;
    }
    // With the device scale set, the denser surface has the same logical size as the plain one, so
    // drawing code can use the same source rectangles for both.
    cairo_surface_set_device_scale(surface, scale, scale);
    return bitmap;
  }
};

CImage::~CImage() { Destroy(); }

BOOL CImage::Create(int width, int height, int bitsPerPixel, DWORD flags) {
  return CreateFor(nullptr, width, height, bitsPerPixel, flags);
}

BOOL CImage::CreateFor(HDC dc, int width, int height, int bitsPerPixel, DWORD flags) {
  // The old contents go first, so a failed call leaves the image empty.
  Destroy();
  if (bitsPerPixel != 32) return FALSE;
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (!bitmap) return FALSE;
  gdi::GetBitmap(bitmap)->hasAlpha = (flags & createAlphaChannel) != 0;
  TakeBitmap(bitmap);
  return TRUE;
}

// The pixels are decoded before this returns, so the caller may then free the data, unlike the
// data given to SetDenserPixels.
BOOL CImage::LoadFromMemory(const void* data, std::size_t size) {
  Destroy();
  HBITMAP bitmap = DecodePng(data, size);
  if (!bitmap) return FALSE;
  TakeBitmap(bitmap);
  return TRUE;
}

// Call this after the image has its bitmap: an empty image ignores it, and loading or creating
// again drops it. Nothing is decoded yet, so bad data shows up only as a fallback to the plain
// bitmap.
void CImage::SetDenserPixels(const void* data, std::size_t size, int scale) {
  if (IsNull() || scale < 2) return;
  m_denser = std::make_shared<DenserPixels>();
  m_denser->data = data;
  m_denser->size = size;
  m_denser->scale = scale;
}

// With denser pixels at scale 2, a DC at scale 1 gets the plain bitmap and a DC at scale 2 or 3
// the denser one, unless decoding failed.
HBITMAP CImage::BitmapToDrawAt(int dcScale) const {
  if (m_denser && dcScale >= m_denser->scale) {
    if (HBITMAP denser = m_denser->Decode(m_width, m_height)) return denser;
  }
  return m_hBitmap;
}

BOOL CImage::Share(const CImage& source) {
  if (&source == this) return !IsNull();
  Destroy();
  const gdi::Bitmap* b = gdi::GetBitmap(source.m_hBitmap);
  if (!b) return FALSE;
  // A new handle over the same surface, with its own reference. Each image can delete its handle
  // independently, but pixels written through one show in the other. The transparent colour is not
  // carried over.
  TakeBitmap(gdi::NewBitmap(cairo_surface_reference(b->surface), b->bitsPerPixel, b->hasAlpha));
  m_denser = source.m_denser;
  return TRUE;
}

BOOL CImage::Load(const WCHAR* fileName) {
  Destroy();
  if (!fileName) return FALSE;
  std::string path = Utf16ToUtf8(fileName);
  std::replace(path.begin(), path.end(), '\\', '/');
  // A directory or device would make the stream throw or never end.
  std::error_code error;
  // The overload with an error code reports a missing path as false and does not throw.
  if (!std::filesystem::is_regular_file(path, error)) return FALSE;
  std::ifstream file(path, std::ios::binary);
  if (!file) return FALSE;
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration. An empty file gives size 0, which DecodePng rejects.
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return LoadFromMemory(bytes.data(), bytes.size());
}

BOOL CImage::Save(const WCHAR* fileName) const {
  cairo_surface_t* surface = GetBitmapSurface(m_hBitmap);
  if (!surface || !fileName) return FALSE;
  std::string path = Utf16ToUtf8(fileName);
  std::replace(path.begin(), path.end(), '\\', '/');
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void CImage::Destroy() {
  if (m_dc) {
    // Forces the count down to the last use, so the DC goes even if callers never released it. It
    // must go first, because DeleteObject refuses a bitmap that is still selected.
    m_dcUses = 1;
    ReleaseDC();
  }
  if (m_hBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
  m_width = m_height = m_pitch = 0;
  m_scale = 1;
  m_hasAlpha = false;
  m_transparentColor = -1;
  m_denser.reset();
}

// Takes ownership and caches the bitmap's measures. Callers empty the image first, as an earlier
// handle would be overwritten. Width and height are logical, while the pitch is the byte length of
// one device row.
void CImage::TakeBitmap(HBITMAP bitmap) {
  gdi::Bitmap* b = gdi::GetBitmap(bitmap);
  if (!b) return;
  m_hBitmap = bitmap;
  m_width = LogicalWidth(b->surface);
  m_height = LogicalHeight(b->surface);
  m_pitch = cairo_image_surface_get_stride(b->surface);
  m_scale = SurfaceScale(b->surface);
  m_hasAlpha = b->hasAlpha;
  m_transparentColor = -1;
}

void CImage::Attach(HBITMAP bitmap) {
  Destroy();
  TakeBitmap(bitmap);
}

HBITMAP CImage::Detach() {
  if (m_dc) {
    m_dcUses = 1;
    ReleaseDC();
  }
  HBITMAP bitmap = m_hBitmap;
  // Cleared so that Destroy resets the other fields without deleting the bitmap, which now belongs
  // to the caller.
  m_hBitmap = nullptr;
  Destroy();
  return bitmap;
}

void CImage::TakeOver(CImage& source) {
  if (&source == this) return;
  // Kept aside first, because Detach resets the source's denser pixels and Attach resets this
  // image's.
  std::shared_ptr<DenserPixels> denser = source.m_denser;
  Attach(source.Detach());
  if (!IsNull()) m_denser = std::move(denser);
}

void* CImage::GetBits() {
  cairo_surface_t* s = GetBitmapSurface(m_hBitmap);
  if (!s) return nullptr;
  // The caller may write through the pointer: cairo must not trust what
  // it knew about the pixels (a fresh surface counts as clear).
  cairo_surface_flush(s);
  cairo_surface_mark_dirty(s);
  return cairo_image_surface_get_data(s);
}

const void* CImage::GetBits() const { return const_cast<CImage*>(this)->GetBits(); }

void* CImage::GetPixelAddress(int x, int y) {
  auto* bits = static_cast<unsigned char*>(GetBits());
  if (!bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  // Gives the top left device pixel of a logical one. At scale 2, (3, 1) lies two rows down and 3
  // * 2 * 4 = 24 bytes in.
  return bits + y * m_scale * m_pitch + x * m_scale * 4;
}

// Reads one device pixel per logical pixel. Outside the image the result is CLR_INVALID; a fully
// transparent pixel reads as black.
COLORREF CImage::GetPixel(int x, int y) const {
  const void* p = const_cast<CImage*>(this)->GetPixelAddress(x, y);
  return p ? gdi::PixelToColor(*static_cast<const std::uint32_t*>(p)) : CLR_INVALID;
}

LONG CImage::SetTransparentColor(LONG color) {
  LONG previous = m_transparentColor;
  m_transparentColor = color;
  return previous;
}

// Uses share one DC and are counted, so each successful call needs its own ReleaseDC. The image's
// bitmap stays selected in it until the last release.
HDC CImage::GetDC() const {
  if (IsNull()) return nullptr;
  if (!m_dc) {
    m_dc = CreateCompatibleDC(nullptr);
    m_previousBitmap = SelectObject(m_dc, m_hBitmap);
  }
  ++m_dcUses;
  return m_dc;
}

void CImage::ReleaseDC() const {
  if (!m_dc || --m_dcUses > 0) return;
  // Selecting the previous bitmap back frees the image's own, which can then be deleted or
  // selected elsewhere.
  SelectObject(m_dc, m_previousBitmap);
  DeleteDC(m_dc);
  m_dc = nullptr;
  m_previousBitmap = nullptr;
  m_dcUses = 0;
}

BOOL CImage::StretchPart(HDC dc, const RECT& dst, const RECT& src,
                         const ImageDrawAttributes& attributes) const {
  gdi::DC* d = gdi::GetDC(dc);
  cairo_surface_t* surface = d ? GetBitmapSurface(BitmapToDrawAt(PixelsPerPoint(*d))) : nullptr;
  RECT s;
  if (!d || !surface || !ClampSource(src, m_width, m_height, &s)) return FALSE;
  int dw = dst.right - dst.left;
  int dh = dst.bottom - dst.top;
  if (dw <= 0 || dh <= 0) return TRUE;
  // The scale comes from the full source rectangle, not the clamped one, so parts beyond the image
  // leave a gap and do not stretch the rest. A source from 0 to 40 in an image 32 wide, drawn to 0
  // to 80, scales by 2 and covers 0 to 64.
  double sx = static_cast<double>(dw) / (src.right - src.left);
  double sy = static_cast<double>(dh) / (src.bottom - src.top);
  // The part of the destination that the image covers.
  double x0 = dst.left + (s.left - src.left) * sx;
  double y0 = dst.top + (s.top - src.top) * sy;
  double x1 = dst.left + (s.right - src.left) * sx;
  double y1 = dst.top + (s.bottom - src.top) * sy;
  cairo_t* cr = gdi::BeginDraw(d);
  if (!cr) return TRUE;
  cairo_surface_flush(surface);
  // Alpha pixels are read in place; the other readings need a copy.
  cairo_surface_t* pixels =
      attributes.pixels == ImageDrawAttributes::Pixels::kAlpha
          ? cairo_surface_create_for_rectangle(surface, s.left, s.top, s.right - s.left,
                                               s.bottom - s.top)
          : CopyPixels(surface, s, attributes);
  cairo_matrix_t toSource;
  // The inverse mapping, from the destination to the cut-out pixels, whose origin is the clamped
  // rectangle's corner: x0 maps to 0, and in the example above 64 maps to 32.
  cairo_matrix_init_scale(&toSource, 1.0 / sx, 1.0 / sy);
  cairo_matrix_translate(&toSource, -x0, -y0);
  // Padding repeats the source rectangle's own edge pixels, so smoothing
  // never reaches the image's pixels beyond the rectangle.
  gdi::FillWithSurface(cr, pixels, CAIRO_EXTEND_PAD, CAIRO_FILTER_GOOD, toSource, x0, y0, x1 - x0,
                       y1 - y0);
  cairo_surface_destroy(pixels);
  cairo_destroy(cr);
  return TRUE;
}

BOOL CImage::TilePart(HDC dc, const RECT& dst, const RECT& src,
                      const ImageDrawAttributes& attributes) const {
  gdi::DC* d = gdi::GetDC(dc);
  cairo_surface_t* surface = d ? GetBitmapSurface(BitmapToDrawAt(PixelsPerPoint(*d))) : nullptr;
  RECT s;
  if (!d || !surface || !ClampSource(src, m_width, m_height, &s)) return FALSE;
  // An empty destination counts as success, while a bad handle or a source outside the image has
  // already failed.
  if (dst.right <= dst.left || dst.bottom <= dst.top) return TRUE;
  cairo_t* cr = gdi::BeginDraw(d);
  if (!cr) return TRUE;
  cairo_surface_flush(surface);
  // The repeating pattern needs a surface that holds the tile alone, so the pixels are copied even
  // when they are read with plain alpha.
  cairo_surface_t* tile = CopyPixels(surface, s, attributes);
  // User space is logical; the pattern is anchored at device (0, 0).
  cairo_matrix_t toTile;
  // With the viewport at 5, logical x = 3 reads tile column 8, wrapped at the tile's width. Areas
  // filled separately through different viewports on the same surface therefore continue one
  // pattern without a seam.
  cairo_matrix_init_translate(&toTile, d->state.viewport.x, d->state.viewport.y);
  gdi::FillWithSurface(cr, tile, CAIRO_EXTEND_REPEAT, CAIRO_FILTER_NEAREST, toTile, dst.left,
                       dst.top, dst.right - dst.left, dst.bottom - dst.top);
  cairo_surface_destroy(tile);
  cairo_destroy(cr);
  return TRUE;
}
