// Skin loading and nine-part drawing: the application skin as shipped, a
// generated skin of the size a full application skin reaches (every caption
// button, dialog button and border piece of the program's windows), a
// thousand cornered backgrounds drawn into a window-sized surface, and the
// decoding of the launcher's art, which every start waits for.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/text.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "skin/skin.h"
#include "skin/skin_drawing.h"
#include "skin/skin_element.h"
#include "tests/platform/canvas.h"

namespace {

// Builds one Backgrounds block with four Background entries, one per state. The state sets the
// column (72 wide) and row sets the strip (26 high) of the source image. A null type leaves the
// affected-type attribute out; GeneratedSkin uses that for an element's plain set and passes a
// name for its second one.
std::string Backgrounds(const char* type, int row) {
  std::string xml = type ? std::string("<Backgrounds affected-type=\"") + type + "\">"
                         : std::string("<Backgrounds>");
  const char* states[] = {"normal", "hover", "press", "disable"};
  for (int i = 0; i < 4; ++i) {
    // For example, state 1 (hover) in row 1 gives x = 72 and y = 26, so the bound written is
    // 72,26,144,52.
    int x = i * 72, y = row * 26;
    xml += std::string("<Background affected-style=\"") + states[i] +
           "\" origin=\"-1,1\" style=\"rect\" corner=\"4,4\" bound=\"" + std::to_string(x) + "," +
           std::to_string(y) + "," + std::to_string(x + 72) + "," + std::to_string(y + 26) +
           "\" transparentcolor=\"#FF00FF\"/>";
  }
  return xml + "</Backgrounds>";
}

// About 68,000 characters: the shipped resource images, eight border
// pieces, twelve system buttons, sixty four-state client elements (half of
// them with a toggled set), colours, fonts and tip styles.
std::u16string GeneratedSkin() {
  // The document is put together as UTF-8 bytes, with the Chinese names as hex escapes, and
  // converted once at the end. A hex escape takes in every hex digit after it, so each name must
  // be followed by a character that is not one, here the escaped quote.
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QVESkin>\n<Images>\n";
  for (int id : {154, 155, 150, 156}) {
    xml += "<Image img-from=\"1\" src=\"" + std::to_string(id) + "\" srctype=\"PNG\"/>\n";
  }
  xml += "</Images>\n<SkinElements name=\"\xe9\xbb\x98\xe8\xae\xa4\" border-style=\"corner\" "
         "border-radius=\"6\" border=\"4,30,4,4\" backcolor=\"RGB(56,56,56)\">\n<BorderElements>\n";
  const char* bounds[] = {"0,0,4,4",   "4,0,-5,4",  "-4,0,-1,4", "-4,4,-1,-5",
                          "-4,-4,-1,-1", "4,-4,-5,-1", "0,-4,4,-1", "0,4,4,-5"};
  // The count must match the bounds table; the ids run from 101 to 108.
  for (int i = 0; i < 8; ++i) {
    xml += "<Element id=\"" + std::to_string(101 + i) + "\" affected-style=\"normal\" bound=\"" +
           bounds[i] + "\"><Backgrounds><Background origin=\"-1,2\" style=\"rect\" "
           "bound=\"0,0,1,1\"/></Backgrounds></Element>\n";
  }
  xml += "</BorderElements>\n<SysElements>\n";
  for (int i = 0; i < 12; ++i) {
    // The id is written in decimal after the #, so the first is #61472 (0xF020) and the last
    // #61648 (0xF0D0).
    xml += "<Element id=\"#" + std::to_string(0xF020 + i * 0x10) +
           "\" affected-type=\"zoomed\" affected-style=\"four-state\">" + Backgrounds(nullptr, 0) +
           Backgrounds("zoomed", 1) + "</Element>\n";
  }
  xml += "</SysElements>\n<ClientElements>\n";
  for (int i = 0; i < 60; ++i) {
    // Even entries are toggled: 400 takes row 0 plus a pushed set from row 1, while 401 has only a
    // plain set, from row 1.
    bool toggled = i % 2 == 0;
    xml += "<Element id=\"" + std::to_string(400 + i) + "\"" +
           (toggled ? " affected-type=\"pushed\"" : "") + " affected-style=\"four-state\">" +
           Backgrounds(nullptr, i % 2) + (toggled ? Backgrounds("pushed", 1) : "") +
           "</Element>\n";
  }
  xml += "</ClientElements>\n</SkinElements>\n<Colors>\n";
  for (int i = 0; i < 8; ++i) xml += "<Color value=\"RGB(" + std::to_string(i * 30) + ",20,40)\"/>\n";
  xml += "</Colors>\n<Fonts>\n<Font facename=\"\xe5\xae\x8b\xe4\xbd\x93\" size=\"9\" default=\"true\"/>\n"
         "<Font facename=\"Tahoma\" size=\"10.5\" bold=\"true\"/>\n<Font size=\"12\"/>\n</Fonts>\n"
         "<Tips>\n<Tip default=\"true\" style=\"1\" border-style=\"corner\" border-radius=\"4\">"
         "<Background color=\"#FFFFE1\" bordercolor=\"#767676\"/></Tip>\n<Tip style=\"#402\"/>\n"
         "</Tips>\n</QVESkin>\n";
  return Utf8ToUtf16(xml);
}

// The text is fetched once before the loop, so the timing covers building, loading and destroying
// a skin, not finding the resource.
void BM_LoadApplicationSkin(benchmark::State& state) {
  std::u16string text;
  if (!LoadResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN", text)) {
    state.SkipWithError("no application skin resource");
    return;
  }
  for (auto _ : state) {
    CQVESkin skin;
    benchmark::DoNotOptimize(skin.LoadSkinText(text));
  }
  // Counts the UTF-16 text, two bytes a code unit.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_LoadApplicationSkin)->Unit(benchmark::kMicrosecond);

void BM_LoadGeneratedSkin(benchmark::State& state) {
  const std::u16string text = GeneratedSkin();
  state.counters["chars"] = static_cast<double>(text.size());
  for (auto _ : state) {
    CQVESkin skin;
    // The 60 is the number of client elements GeneratedSkin writes, so change both together; any
    // other count ends the run with an error.
    if (!skin.LoadSkinText(text) || skin.m_clientElements.size() != 60) {
      state.SkipWithError("generated skin did not load");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_LoadGeneratedSkin)->Unit(benchmark::kMicrosecond);

// 1,000 dialog-button backgrounds (72 x 26 source, 4 x 4 corners) drawn at
// 120 x 34 into a 1280 x 800 surface: nine pieces each.
void BM_DrawNinePart1000(benchmark::State& state) {
  const ResourceEntry* png = FindResourceData(u"PNG", ResourceId::kDialogButtonsImage);
  CImage image;
  if (!png || !image.LoadFromMemory(png->data, png->size)) {
    state.SkipWithError("no dialog button image");
    return;
  }
  // Argument 1 passes magenta, which reads the same with red and blue swapped; argument 0 passes
  // -1 instead.
  image.SetTransparentColor(static_cast<LONG>(state.range(0) ? 0xFF00FF : -1));
  SharedRef<SkinBackground> background(new SkinBackground);
  // The background points at the local image, which is declared first and so is destroyed after
  // it.
  background->image = &image;
  background->style = SKIN_BACK_RECT;
  background->cornerWidth = 4;
  background->cornerHeight = 4;
  background->bound = RECT{0, 0, 72, 26};

  Canvas surface(1280, 800, CLR_NONE);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // Ten columns by 23 rows keep every rectangle on the surface: the furthest edges are 1152 +
      // 120 = 1272 and 748 + 34 = 782. After 230 draws the grid starts over, so i = 237 lands at x
      // = 896, y = 0, over the draw of i = 7.
      int x = (i % 10) * 128, y = (i / 10 % 23) * 34;
      RECT dest{x, y, x + 120, y + 34};
      benchmark::DoNotOptimize(DrawSkinBackground(background.get(), &surface.dc, dest, background->bound));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000));
}
BENCHMARK(BM_DrawNinePart1000)->Arg(0)->Arg(1)->ArgName("colorkey")->Unit(benchmark::kMillisecond);

// The launcher's scene as the launcher's frame loads it, at 1x and from its
// @2x companion.
void BM_DecodeLauncherArt(benchmark::State& state) {
  const ResourceEntry* png = FindResourceData(u"PNG", ResourceId::kLauncherArtImage, static_cast<int>(state.range(0)));
  if (!png) {
    state.SkipWithError("no launcher art");
    return;
  }
  for (auto _ : state) {
    // A new image for each pass makes every pass decode from the PNG bytes.
    CImage image;
    if (!image.LoadFromMemory(png->data, png->size)) {
      state.SkipWithError("the launcher art does not decode");
      return;
    }
  }
  state.counters["png_bytes"] = static_cast<double>(png->size);
  // The rate is in compressed PNG bytes, not decoded pixels.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * png->size));
}
BENCHMARK(BM_DecodeLauncherArt)->Arg(1)->Arg(2)->ArgName("scale")->Unit(benchmark::kMillisecond);

}  // namespace
