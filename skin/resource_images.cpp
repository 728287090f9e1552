#include "skin/resource_images.h"

#include <map>
#include <memory>
#include <mutex>

#include "services/resources.h"

BOOL LoadResourceImage(const ResourceEntry& resource, const ResourceEntry* denser, CImage& image) {
  static std::mutex lock;
  // Resources live as long as the program, so their entries are the keys;
  // an entry that would not decode keeps its null image and fails again.
  // Kept to the very end: images must not outlive the drawing state that
  // static destruction may already have taken down.
  static auto* decoded = new std::map<const ResourceEntry*, std::unique_ptr<CImage>>;
  std::lock_guard<std::mutex> hold(lock);
  std::unique_ptr<CImage>& cached = (*decoded)[&resource];
  if (!cached) {
    cached = std::make_unique<CImage>();
    cached->LoadFromMemory(resource.data, resource.size);
    if (denser) cached->SetDenserPixels(denser->data, denser->size, denser->scale);
  }
  if (cached->IsNull()) {
    image.Destroy();
    return FALSE;
  }
  return image.Share(*cached);
}
