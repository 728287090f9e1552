// A frame description of any shape reads without fault on the headless
// backend: what it builds can be searched and hit-tested, is replaced by a
// second reading, and is released cleanly.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame/frame_description.h"
#include "frame/wnd_base.h"
#include "platform/window/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/framework/wnd.h"
#include "services/xml_document.h"
#include "skin/skin.h"

namespace {

CQVESkin* AppSkin() {
  static CQVESkin* skin = [] {
    auto* loaded = new CQVESkin;
    loaded->LoadSkinText(
        u"<QVESkin><SkinElements><ClientElements>"
        u"<Element id=\"402\" affected-style=\"tri-state\"><Backgrounds>"
        u"<Background affected-style=\"normal\" style=\"color\" color=\"#102030\"/>"
        u"</Backgrounds></Element></ClientElements></SkinElements>"
        u"<Fonts><Font facename=\"Tahoma\" size=\"9\" default=\"true\"/></Fonts>"
        u"<Tips><Tip/></Tips></QVESkin>");
    return loaded;
  }();
  return skin;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallWindowBackend(std::make_unique<HeadlessBackend>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the application skin or none; the rest is the
  // description, as Latin-1 characters so markup stays readable.
  CQVESkin* appSkin = (data[0] & 1) ? AppSkin() : nullptr;
  const std::u16string text(data + 1, data + size);

  CWnd owner;
  CQVEWndBase base(&owner);
  const bool loaded = LoadFrameDescription(&base, appSkin, text);
  if (loaded) {
    XmlDocument probe(kXmlIgnoreCase);
    if (!probe.SetText(text)) std::abort();
  }
  for (int id : {-1, 0, 1, 2, 5, 100, 1000}) base.FindComponent(id);
  for (int x : {0, 5, 50, 500}) base.HitTestComponent(POINT{x, x}, 0);
  LoadFrameDescription(&base, appSkin, text);
  base.DestroyComponents();
  return 0;
}
