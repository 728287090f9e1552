#include "app/launcher_art.h"

#include <string>
#include <string_view>

#include "frame/app_icon.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/skin.h"

namespace {

struct ArtText {
  int number;
  std::u16string_view type;
};

constexpr ArtText kSkins[] = {{ResourceId::kAppSkin, u"RCXMLWEBSKIN"}, {ResourceId::kMenuSkin, u"RCXML"}};
constexpr ArtText kFrames[] = {{ResourceId::kLauncherFrame, u"RCXML"},
                               {ResourceId::kBorderShadowFrame, u"RCXML"},
                               {ResourceId::kLoginViewFrame, u"RCXML"}};

void Preload(const ArtText& art) {
  std::u16string text;
  if (LoadResourceText(art.number, art.type, text)) PreloadSkinImages(text);
}

// In the order the launcher's creation asks for them: the skins, the icons
// of its window object, its frame, its shadow, its login view.
void DecodeLauncherArt() {
  for (const ArtText& skin : kSkins) Preload(skin);
  PrepareAppIcons();
  for (const ArtText& frame : kFrames) Preload(frame);
}

}  // namespace

LauncherArt::LauncherArt() : m_worker(DecodeLauncherArt) {}

LauncherArt::~LauncherArt() { m_worker.join(); }
