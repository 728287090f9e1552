#include "frame/app_icon.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/gdi/icon.h"
#include "platform/gdi/image.h"
#include "resource_ids.h"
#include "services/resources.h"

namespace {

bool LoadIconPicture(int id, CImage& picture) {
  const ResourceEntry* entry = FindResourceData(u"ICON", id);
  return entry && picture.LoadFromMemory(entry->data, entry->size);
}

// The icon at `size`, drawn from the best of the pictures; null when
// there is none.
std::unique_ptr<CImage> DrawAppIcon(int size) {
  CImage source;
  if (!LoadIconPicture(ResourceId::kAppIcon, source)) return nullptr;
  CImage large;
  if (size > source.GetWidth() && LoadIconPicture(ResourceId::kLargeAppIcon, large)) {
    source.TakeOver(large);
  }
  auto scaled = std::make_unique<CImage>();
  if (!scaled->Create(size, size, 32, CImage::createAlphaChannel)) return nullptr;
  HDC dc = scaled->GetDC();
  ImageDrawAttributes alpha;
  alpha.pixels = ImageDrawAttributes::Pixels::kAlpha;
  source.StretchPart(dc, RECT{0, 0, size, size}, RECT{0, 0, source.GetWidth(), source.GetHeight()},
                     alpha);
  scaled->ReleaseDC();
  return scaled;
}

}  // namespace

HICON LoadAppIcon(int size) {
  // Every window asks for the same few sizes: each is drawn once (on
  // whichever thread asks first, PrepareAppIcons' included) and copied.
  static std::mutex lock;
  static auto* drawn = new std::map<int, std::unique_ptr<CImage>>;
  std::lock_guard<std::mutex> hold(lock);
  auto found = drawn->find(size);
  if (found == drawn->end()) found = drawn->emplace(size, DrawAppIcon(size)).first;
  if (!found->second) return nullptr;
  ICONINFO info;
  info.hbmColor = *found->second;
  return CreateIconIndirect(&info);
}

void PrepareAppIcons() {
  for (int size : {kSmallAppIconSize, kWindowManagerIconSize}) DestroyIcon(LoadAppIcon(size));
}
