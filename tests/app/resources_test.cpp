// The program's own resources, loaded with the program's loaders: every
// listed resource exists and parses, the images have the sizes the skins cut
// them by, and the skins carry the ids, metrics and looks the windows rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/gdi/font.h"
#include "platform/gdi/image.h"
#include "resource_ids.h"
#include "services/resources.h"
#include "services/xml_document.h"
#include "skin/menu_skin.h"
#include "skin/skin.h"
#include "skin/skin_element.h"

namespace {

// Reads the embedded resources by type and number and holds them against literal expectations.
// Text passes through LoadResourceText into an XmlDocument or a skin object, image bytes through
// FindResourceData into a CImage whose size and pixels are then read. The small helpers do the
// loading and measuring for the tests, which share no state: each loads what it needs again.
// Because ids, sizes, colours and metrics are written out here, a deliberate change to a resource
// needs the matching number changed too.
std::u16string ResourceText(int number, const char16_t* type) {
  std::u16string text;
  EXPECT_TRUE(LoadResourceText(number, type, text)) << "resource " << number;
  return text;
}

// Gives null both when the resource is not listed and when its bytes do not decode, so callers
// must assert on the result before they use it.
std::unique_ptr<CImage> ResourceImage(const char16_t* type, int number) {
  auto image = std::make_unique<CImage>();
  const ResourceEntry* entry = FindResourceData(type, number);
  if (entry == nullptr || !image->LoadFromMemory(entry->data, entry->size)) return nullptr;
  return image;
}

// Works only for images of four bytes a pixel with alpha as the last byte, and does not check x
// and y. Rows are stepped by the pitch, not by width times four: pixel (600, 5) is byte 2403 of
// the row five pitches after the start.
int Alpha(const CImage& image, int x, int y) {
  const auto* row = static_cast<const unsigned char*>(image.GetBits()) + y * image.GetPitch();
  return row[x * 4 + 3];
}

std::u16string FaceName(const CFont* font) {
  LOGFONTW lf;
  font->GetLogFont(&lf);
  return std::u16string(lf.lfFaceName);
}

// The sign matters: a negative height asks for the character height, a positive one for the cell
// height, so -12 and 12 are different fonts.
LONG FontHeight(const CFont* font) {
  LOGFONTW lf;
  font->GetLogFont(&lf);
  return lf.lfHeight;
}

// The element has every background its state word promises, each drawing
// from a loaded image.
void ExpectImageBackgrounds(const CQVESkinElement* element, DWORD stateWord) {
  // A fatal failure returns from this helper only; the calling loop goes on to its next element.
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->state, stateWord);
  const DWORD type = stateWord & SKIN_TYPE_MASK;
  for (DWORD slot : {SKIN_STATE_NORMAL, SKIN_STATE_HOVER, SKIN_STATE_PRESS, SKIN_STATE_DISABLE}) {
    if ((stateWord & slot) == 0) continue;
    // Each state is looked up twice, bare and combined with the element's type bits, and both
    // lookups must give a usable background. Without type bits the two passes ask for the same
    // thing.
    for (DWORD typed : {DWORD{0}, type}) {
      const SkinBackground* b = element->GetBackground(slot | typed);
      ASSERT_NE(b, nullptr) << "element " << element->id << " slot " << (slot | typed);
      EXPECT_EQ(b->style, SKIN_BACK_RECT);
      EXPECT_TRUE(b->HasLoadedImage()) << "element " << element->id << " slot " << (slot | typed);
    }
  }
}

TEST(ProgramResources, EveryDocumentIsWellFormed) {
  struct Doc {
    const char16_t* type;
    int number;
    const char16_t* root;
  };
  // Type and number together form the lookup key, so a document listed under another type string
  // is not found even if its number is right.
  const Doc docs[] = {
      {u"RCXMLWEBSKIN", ResourceId::kAppSkin, u"QVESkin"},
      {u"RCXML", ResourceId::kMenuSkin, u"QVEMenuSkin"},
      {u"RCXML", ResourceId::kBorderShadowFrame, u"QVEFrame"},
      {u"RCXML", ResourceId::kLauncherFrame, u"QVEFrame"},
      {u"RCXML", ResourceId::kLoginViewFrame, u"QVEFrame"},
      {u"RCSMLWEB", ResourceId::kGameFrame, u"QVEFrame"},
      {u"RCXML", ResourceId::kClearCacheFrame, u"QVEFrame"},
      {u"RCXML", ResourceId::kMessageBoxFrame, u"QVEFrame"},
      {u"MENU", ResourceId::kAssistMenu, u"Menu"},
  };
  for (const Doc& d : docs) {
    XmlDocument doc(8);
    EXPECT_TRUE(doc.SetText(ResourceText(d.number, d.type))) << d.number;
    EXPECT_TRUE(doc.GetResult().empty()) << d.number;
    EXPECT_TRUE(doc.FindElement(d.root)) << d.number;
  }
}

TEST(ProgramResources, ImagesDecodeAtTheSizesTheSkinsCut) {
  struct Png {
    const char16_t* type;
    int number;
    int width, height;
    bool alpha;  // drawn over what lies behind it
  };
  const Png pngs[] = {
      {u"ICON", ResourceId::kAppIcon, 64, 64, true},
      {u"PNG", ResourceId::kLauncherArtImage, 760, 460, true},
      {u"PNG", ResourceId::kLauncherButtonsImage, 272, 100, true},
      {u"PNG", ResourceId::kWindowBorderImage, 4, 4, false},
      {u"PNG", ResourceId::kBorderShadowImage, 135, 135, true},
      {u"PNG", ResourceId::kCaptionButtonsImage, 128, 160, true},
      {u"PNG", ResourceId::kDialogButtonsImage, 288, 52, true},
      {u"PNG", ResourceId::kMenuPartsImage, 156, 28, true},
      {u"PNG", ResourceId::kMessageIconsImage, 200, 41, true},
      {u"PNG", ResourceId::kGameButtonsImage, 240, 20, true},
      {u"PNG", ResourceId::kLogoSmallImage, 16, 16, true},
      {u"PNG", ResourceId::kProgressStripImage, 214, 240, true},
      {u"PNG", ResourceId::kClearDoneImage, 40, 41, true},
  };
  for (const Png& p : pngs) {
    std::unique_ptr<CImage> image = ResourceImage(p.type, p.number);
    // Fatal because the image is dereferenced next; a wrong size or alpha flag is only recorded,
    // and the remaining images are still checked.
    ASSERT_NE(image, nullptr) << p.number;
    EXPECT_EQ(image->GetWidth(), p.width) << p.number;
    EXPECT_EQ(image->GetHeight(), p.height) << p.number;
    EXPECT_EQ(image->HasAlphaChannel(), p.alpha) << p.number;
  }
}

TEST(ProgramResources, LauncherArtworkShapesTheWindow) {
  std::unique_ptr<CImage> art = ResourceImage(u"PNG", ResourceId::kLauncherArtImage);
  ASSERT_NE(art, nullptr);
  // Above the body only the planet's glow is drawn; the body is opaque,
  // including under the login view and behind the caption buttons.
  EXPECT_EQ(Alpha(*art, 600, 5), 0);
  EXPECT_EQ(Alpha(*art, 0, 0), 0);
  // The first entry is spelled std::pair so that the list's element type can be deduced; the bare
  // braces after it rely on that.
  for (auto [x, y] : {std::pair{380, 300}, {700, 60}, {20, 450}, {740, 450}, {400, 139}}) {
    EXPECT_EQ(Alpha(*art, x, y), 255) << x << "," << y;
  }
}

TEST(ProgramResources, ShadowFadesOutwardsFromTheOwnerEdge) {
  std::unique_ptr<CImage> shadow = ResourceImage(u"PNG", ResourceId::kBorderShadowImage);
  ASSERT_NE(shadow, nullptr);
  // The image is 135 pixels square, so 0 and 134 are its outermost columns and rows, and 67 is the
  // middle.
  for (int edge : {0, 134}) {
    EXPECT_LT(Alpha(*shadow, edge, 67), 8);
    EXPECT_LT(Alpha(*shadow, 67, edge), 8);
  }
  // Densest where the owner's edge lies (11 pixels in), thinning outwards.
  EXPECT_GT(Alpha(*shadow, 10, 67), 50);
  EXPECT_GT(Alpha(*shadow, 10, 67), Alpha(*shadow, 5, 67));
  EXPECT_GT(Alpha(*shadow, 5, 67), Alpha(*shadow, 1, 67));
  // Both sides must match: 10 pixels in from the far edge is 134 - 10 = 124.
  EXPECT_EQ(Alpha(*shadow, 10, 67), Alpha(*shadow, 124, 67));
  EXPECT_EQ(Alpha(*shadow, 67, 10), Alpha(*shadow, 67, 124));
}

TEST(ProgramResources, ProgressStripFramesAllDiffer) {
  std::unique_ptr<CImage> strip = ResourceImage(u"PNG", ResourceId::kProgressStripImage);
  ASSERT_NE(strip, nullptr);
  const auto* bits = static_cast<const unsigned char*>(strip->GetBits());
  // The strip is 240 rows high and holds 20 frames, hence 12 rows each; frame 3 starts at row 36.
  const int frameBytes = 12 * strip->GetPitch();
  for (int f = 0; f < 20; ++f) {
    const int next = (f + 1) % 20;
    // Compares each frame with its successor, the last one with frame 0, so that no step of the
    // loop stands still. The explicit length makes zero bytes count as pixels instead of ending
    // the string.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(bits) + f * frameBytes, frameBytes),
              std::string(reinterpret_cast<const char*>(bits) + next * frameBytes, frameBytes))
        << "frames " << f << " and " << next;
  }
}

TEST(ApplicationSkin, FrameColoursFontsAndShadow) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(ResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN")));
  EXPECT_EQ(skin.m_borderStyle, SKIN_BORDER_RECT);
  EXPECT_EQ(skin.m_borderRadius, 0);
  EXPECT_EQ(skin.m_border.left, 1);
  EXPECT_EQ(skin.m_border.top, 1);
  EXPECT_EQ(skin.m_border.right, 1);
  EXPECT_EQ(skin.m_border.bottom, 1);
  // The skin names its shadow frame by resource number written as text, so renumbering that
  // resource means editing the skin as well.
  EXPECT_EQ(skin.m_borderShadow, Utf8ToUtf16(std::to_string(ResourceId::kBorderShadowFrame)));
  EXPECT_EQ(skin.m_backColor, RGB(56, 56, 56));
  EXPECT_NE(skin.m_textColor, CLR_NONE);

  ASSERT_NE(skin.m_defaultFont, nullptr);
  EXPECT_EQ(FaceName(skin.m_defaultFont.get()), u"微软雅黑");
  EXPECT_EQ(FontHeight(skin.m_defaultFont.get()), -12);
  // Fatal, since the checks below index into the list.
  ASSERT_EQ(skin.m_fonts.size(), 3u);
  EXPECT_EQ(FontHeight(skin.m_fonts[0].get()), -13);
  EXPECT_EQ(FaceName(skin.m_fonts[2].get()), u"宋体");

  // The built-in style at 0, then the skin's own two.
  ASSERT_EQ(skin.m_tips.size(), 3u);
  EXPECT_EQ(skin.m_tips[2]->styleFlags, 0x401u);
  EXPECT_EQ(skin.m_colors.front(), RGB(30, 35, 48));

  // The one-pixel outline: four border elements drawing from an image.
  ASSERT_EQ(skin.m_borderElements.size(), 4u);
  for (const SharedRef<CQVESkinElement>& e : skin.m_borderElements) {
    const SkinBackground* b = e->GetBackground(SKIN_STATE_NORMAL);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->HasLoadedImage());
  }
}

TEST(ApplicationSkin, CaptionAndDialogButtonElements) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(ResourceText(ResourceId::kAppSkin, u"RCXMLWEBSKIN")));
  struct Want {
    int id;
    DWORD state;
  };
  // Only 0xF030 has the additional bit 0x10, which the zoomed lookup below depends on.
  const Want wants[] = {
      {0xF020, 0xF}, {0xF030, 0x1F}, {0xF060, 0xF}, {0xF220, 0xF}, {402, 0xF}, {403, 0xF},
  };
  for (const Want& w : wants) {
    // Names the id in failures; the helper's null check could not print it, having no element to
    // ask.
    SCOPED_TRACE(w.id);
    ExpectImageBackgrounds(skin.GetSkinElement(w.id), w.state);
  }
  // Maximise shows the restore glyph while the window is zoomed.
  const CQVESkinElement* maximise = skin.GetSkinElement(0xF030);
  // The two lookups differ only in bit 0x10: with it the chosen background starts at 64, without
  // it at 32.
  EXPECT_EQ(SelectBackground(maximise, 0x11)->bound.top, 64);
  EXPECT_EQ(SelectBackground(maximise, 0x01)->bound.top, 32);
}

TEST(MenuSkin, MetricsElementsAndFont) {
  CQVEMenuSkin skin;
  ASSERT_TRUE(skin.LoadSkinText(ResourceText(ResourceId::kMenuSkin, u"RCXML")));
  EXPECT_EQ(skin.m_leftAreaWidth, 20);
  EXPECT_EQ(skin.m_itemHeight, 28);
  EXPECT_EQ(skin.m_separatorHeight, 13);
  EXPECT_EQ(skin.m_textIndent, 8);
  EXPECT_EQ(skin.m_separatorIndent, 2);
  EXPECT_EQ(skin.m_backColor, RGB(36, 41, 56));
  ASSERT_NE(skin.m_defaultFont, nullptr);
  EXPECT_EQ(FontHeight(skin.m_defaultFont.get()), -12);

  // Corners and edges, in drawing order, 3 pixels wide at every edge.
  const RECT bounds[] = {{0, 0, 3, 3},     {3, 0, -4, 3},    {-4, 0, -1, 3},  {-4, 3, -1, -4},
                         {-4, -4, -1, -1}, {3, -4, -4, -1},  {0, -4, 3, -1},  {0, 3, 3, -4}};
  ASSERT_EQ(skin.m_borderElements.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const CQVESkinElement* e = skin.m_borderElements[i].get();
    // Position in the list and id are tied together: index 0 must be 101 and index 7 must be 108,
    // so reordering the skin's border elements fails here.
    EXPECT_EQ(e->id, 101 + i);
    // Negative coordinates count from the far edge. A far corner from -4 to -1 is 3 pixels wide
    // like a near one from 0 to 3, and the edges run from 3 to -4, meeting the corners without gap
    // or overlap.
    EXPECT_EQ(e->bound.left, bounds[i].left) << e->id;
    EXPECT_EQ(e->bound.top, bounds[i].top) << e->id;
    EXPECT_EQ(e->bound.right, bounds[i].right) << e->id;
    EXPECT_EQ(e->bound.bottom, bounds[i].bottom) << e->id;
    ASSERT_NE(e->GetBackground(SKIN_STATE_NORMAL), nullptr);
    EXPECT_TRUE(e->GetBackground(SKIN_STATE_NORMAL)->HasLoadedImage()) << e->id;
  }
  EXPECT_EQ(skin.m_border.left, 3);
  EXPECT_EQ(skin.m_border.bottom, 3);

  struct Want {
    int id;
    DWORD state;
  };
  // The last three ids are the command ids of the assist menu's items, tested below; a command
  // renumbered there needs its element here renumbered too.
  const Want wants[] = {{201, 0x1},   {202, 0x1},   {203, 0x1},  {204, 0x3},
                        {205, 0x3},   {32791, 0x1}, {32792, 0x1}, {32794, 0x1}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.id);
    ExpectImageBackgrounds(skin.GetSkinElement(w.id), w.state);
  }
  EXPECT_NE(skin.m_selectTextColor, skin.m_textColor);
}

TEST(AssistMenu, PopupWithItsThreeCommands) {
  XmlDocument doc(8);
  ASSERT_TRUE(doc.SetText(ResourceText(ResourceId::kAssistMenu, u"MENU")));
  ASSERT_TRUE(doc.FindElement(u"Menu"));
  // Finding an element only selects it, and its attributes are read from there; entering it makes
  // the next search look among its children. The popup's text is therefore read before its items
  // are entered.
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"Popup"));
  EXPECT_EQ(doc.GetAttribute(u"text"), u"辅助功能");
  ASSERT_TRUE(doc.EnterElement());
  std::vector<std::pair<std::u16string, std::u16string>> items;
  while (doc.FindElement(u"Item")) items.emplace_back(doc.GetAttribute(u"id"), doc.GetAttribute(u"text"));
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"32791", u"刷新"}, {u"32792", u"清理缓存"}, {u"32794", u"切换账号"}};
  // Comparing whole lists catches a missing, added or reordered item as well as a changed one.
  EXPECT_EQ(items, expected);
}

}  // namespace
