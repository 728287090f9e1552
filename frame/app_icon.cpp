#include "frame/app_icon.h"

#include "platform/icon.h"
#include "platform/image.h"
#include "services/resources.h"

HICON LoadAppIcon(int size) {
  const ResourceEntry* entry = FindResourceData(u"ICON", kAppIconId);
  if (!entry) return nullptr;
  CImage source;
  if (!source.LoadFromMemory(entry->data, entry->size)) return nullptr;
  CImage scaled;
  if (!scaled.Create(size, size, 32, CImage::createAlphaChannel)) return nullptr;
  HDC dc = scaled.GetDC();
  ImageDrawAttributes alpha;
  alpha.pixels = ImageDrawAttributes::Pixels::kAlpha;
  source.StretchPart(dc, RECT{0, 0, size, size}, RECT{0, 0, source.GetWidth(), source.GetHeight()},
                     alpha);
  scaled.ReleaseDC();
  ICONINFO info;
  info.hbmColor = scaled;
  return CreateIconIndirect(&info);
}
