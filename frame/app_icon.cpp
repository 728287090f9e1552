#include "frame/app_icon.h"

#include "platform/gdi/icon.h"
#include "platform/gdi/image.h"
#include "resource_ids.h"
#include "services/resources.h"

namespace {

bool LoadIconPicture(int id, CImage& picture) {
  const ResourceEntry* entry = FindResourceData(u"ICON", id);
  return entry && picture.LoadFromMemory(entry->data, entry->size);
}

}  // namespace

HICON LoadAppIcon(int size) {
  CImage source;
  if (!LoadIconPicture(ResourceId::kAppIcon, source)) return nullptr;
  CImage large;
  if (size > source.GetWidth() && LoadIconPicture(ResourceId::kLargeAppIcon, large)) {
    source.TakeOver(large);
  }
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
