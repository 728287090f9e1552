// Icons: premultiplied 32-bit images kept in the graphics handle table.
#include "platform/gdi/icon.h"

#include "platform/gdi/cairo_access.h"
#include "platform/gdi/gdi_internal.h"

namespace {

// The system icon size (SM_CXICON x SM_CYICON).
constexpr int kSystemIconSize = 32;

}  // namespace

// The icon gets its own copy of the pixels, so the caller still owns the colour bitmap and may
// change or delete it afterwards.
HICON CreateIconIndirect(const ICONINFO* info) {
  cairo_surface_t* color = info ? GetBitmapSurface(info->hbmColor) : nullptr;
  if (!color) return nullptr;
  return gdi::ToHandle<HICON>(gdi::Insert(std::make_unique<gdi::Icon>(gdi::CopySurface(color))));
}

BOOL DestroyIcon(HICON icon) {
  // Checks the kind first, since Erase would remove an object of any kind.
  if (!gdi::GetIcon(icon)) return FALSE;
  gdi::Erase(icon);
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH,
                UINT flags) {
  gdi::DC* d = gdi::GetDC(dc);
  gdi::Icon* i = gdi::GetIcon(icon);
  if (!d || !i) return FALSE;
  int iw = cairo_image_surface_get_width(i->surface);
  int ih = cairo_image_surface_get_height(i->surface);
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : iw;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : ih;
  // Zero sizes were replaced above, so this catches negative ones. Having nothing to draw counts
  // as success.
  if (width <= 0 || height <= 0) return TRUE;
  cairo_t* cr = gdi::BeginDraw(d);
  if (!cr) return TRUE;
  cairo_matrix_t toIcon;
  // Maps the destination back to icon pixels, with the translation applied first. A 16-pixel icon
  // drawn 32 wide at x = 10 has scale 0.5, so 10 maps to 0 and 42 to 16.
  cairo_matrix_init_scale(&toIcon, static_cast<double>(iw) / width,
                          static_cast<double>(ih) / height);
  cairo_matrix_translate(&toIcon, -x, -y);
  gdi::FillWithSurface(cr, i->surface, CAIRO_EXTEND_PAD, CAIRO_FILTER_GOOD, toIcon, x, y, width,
                       height);
  cairo_destroy(cr);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, kSystemIconSize, kSystemIconSize, 0, nullptr, DI_NORMAL);
}
