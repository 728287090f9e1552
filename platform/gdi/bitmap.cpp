// Bitmaps over cairo image surfaces.
#include <cstdlib>
#include <cstring>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/cairo_access.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/gdi_internal.h"

namespace {

// cairo's limit on image surface sides.
constexpr int kMaxSide = 32767;

// Width and height are logical pixels, so the limit is divided by the scale: at scale 2 a side may
// be at most 16383, which makes 32766 device pixels. Empty and negative sizes also give null.
cairo_surface_t* NewSurface(int width, int height, int scale = 1) {
  if (width <= 0 || height <= 0 || width > kMaxSide / scale || height > kMaxSide / scale) return nullptr;
  cairo_surface_t* s = CreateScaledSurface(width, height, scale);
  // A failed allocation shows in the surface's status rather than as a null pointer, and the
  // failed surface still has to be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// Bitmaps made for a DC take its device scale; without one they are at 1.
int ScaleFor(HDC dc) {
  const gdi::DC* d = gdi::GetDC(dc);
  return d ? d->scale : 1;
}

}  // namespace

// The out pointer is cleared first, so every refusal below leaves the caller with null instead of
// a stale address.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 ||
      h.biCompression != BI_RGB) {
    return nullptr;
  }
  // Heights of 20 and -20 both give 20 rows, while a negative width is refused by NewSurface.
  cairo_surface_t* s = NewSurface(h.biWidth, std::abs(h.biHeight), ScaleFor(dc));
  if (!s) return nullptr;
  if (bits) {
    // The caller writes these pixels behind cairo's back.
    cairo_surface_mark_dirty(s);
    *bits = cairo_image_surface_get_data(s);
  }
  return gdi::NewBitmap(s, 32, false);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  cairo_surface_t* s = NewSurface(width, height, ScaleFor(dc));
  return s ? gdi::NewBitmap(s, 32, false) : nullptr;
}

// The surface is made at scale 1, so one input pixel is one stored pixel and rows can be copied
// directly.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
  cairo_surface_t* s = NewSurface(width, height);
  if (!s) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  const auto* in = static_cast<const unsigned char*>(bits);
  if (bitsPerPixel == 32) {
    // Input rows are packed at width * 4 bytes, but surface rows are stride bytes apart, so they
    // are copied one by one. Bytes go in unchanged, alpha included. Without input the loop ends at
    // once.
    for (int y = 0; in && y < height; ++y) {
      std::memcpy(data + y * stride, in + y * width * 4, static_cast<std::size_t>(width) * 4);
    }
  } else {
    // Monochrome rows are padded to a 16-bit boundary; a set bit is white.
    int rowBytes = ((width + 15) / 16) * 2;
    // Without input every pixel becomes opaque black. For a width of 20, rowBytes is (35 / 16) * 2
    // = 4, and pixel 10 is read from byte 1 with the mask 0x20.
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x) {
        bool white = in && (in[y * rowBytes + x / 8] & (0x80 >> (x % 8)));
        row[x] = white ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  }
  // The pixels were written directly, so cairo has to be told before it next uses the surface.
  cairo_surface_mark_dirty(s);
  return gdi::NewBitmap(s, static_cast<int>(bitsPerPixel), false);
}

cairo_surface_t* GetBitmapSurface(HBITMAP bitmap) {
  gdi::Bitmap* b = gdi::GetBitmap(bitmap);
  return b ? b->surface : nullptr;
}

// A null dc gives a bitmap at scale 1.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
  return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

int CBitmap::GetBitmap(BITMAP* out) const {
  return ::GetObjectW(m_hObject, static_cast<int>(sizeof(BITMAP)), out);
}
