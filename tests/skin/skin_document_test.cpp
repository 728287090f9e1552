/*
 * Loads skins from XML text and checks what each section leaves in the skin: images, colours,
 * fonts, border, elements and tip styles. Loading comes first and everything else reads the filled
 * skin, through positions for images, fonts and tips and through id ranges for elements. Refused
 * documents must leave the constructed defaults. Several tests read share counts, because elements
 * and backgrounds are counted objects that can outlive the skin or be held by more than one owner.
 */
#include "skin/skin.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/text.h"
#include "platform/gdi/font.h"
#include "platform/gdi/image.h"
#include "platform/gdi/system_colors.h"
#include "resource_ids.h"
#include "services/app_config.h"
#include "skin_test_support.h"

using skin_test::FixtureText;

namespace {

// The shadow a skin casts when it names none: the program's shadow frame.
std::u16string DefaultShadow() { return Utf8ToUtf16(std::to_string(ResourceId::kBorderShadowFrame)); }

LOGFONT LogFontOf(const CFont* font) {
  LOGFONT lf{};
  EXPECT_NE(font, nullptr);
  // The null check above does not stop the test, so a missing font yields a zeroed record here and
  // the caller's comparisons run on without reading through a null pointer.
  if (font) font->GetLogFont(&lf);
  return lf;
}

LOGFONT StockLogFont() {
  LOGFONT lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  return lf;
}

TEST(LoadSkinText, RejectsTextThatIsNotWellFormedOrHasNoRoot) {
  // Unclosed and mismatched tags, two roots and bare text fail as XML. The menu skin document is
  // well formed and is refused for its root alone.
  const char16_t* bad[] = {
      u"",
      u"<QVESkin><Colors><Color value='1'/></Colors>",
      u"<QVESkin><Colors></QVESkin>",
      u"<QVESkin/><QVESkin/>",
      u"<QVEMenuSkin><Colors><Color value='1'/></Colors></QVEMenuSkin>",
      u"just text",
  };
  for (const char16_t* text : bad) {
    CQVESkin skin;
    EXPECT_FALSE(skin.LoadSkinText(text)) << Utf16ToUtf8(text);
    EXPECT_TRUE(skin.m_colors.empty());
    EXPECT_EQ(skin.m_defaultFont, nullptr);
    EXPECT_EQ(skin.m_name, u"默认风格");
    EXPECT_EQ(skin.m_borderShadow, DefaultShadow());
  }
}

TEST(LoadSkinText, TruncatedDocumentsLoadNothing) {
  const std::u16string full = FixtureText("elements.xml");
  int loaded = 0;
  for (size_t length = 0; length <= full.size(); ++length) {
    const std::u16string text = full.substr(0, length);
    CQVESkin skin;
    // A plain parse of the same prefix is the yardstick: the loader has to accept exactly what the
    // parser accepts. The loop runs from the empty text up to and including the full length, so
    // every possible cut is tried.
    XmlDocument probe(kXmlIgnoreCase);
    const bool wellFormed = probe.SetText(text);
    const bool ok = skin.LoadSkinText(text);
    EXPECT_EQ(ok, wellFormed) << length;
    if (ok) {
      ++loaded;
      EXPECT_EQ(skin.m_clientElements.size(), 4u);
      continue;
    }
    EXPECT_TRUE(skin.m_images.empty()) << length;
    EXPECT_TRUE(skin.m_borderElements.empty()) << length;
    EXPECT_TRUE(skin.m_clientElements.empty()) << length;
    EXPECT_EQ(skin.m_defaultFont, nullptr) << length;
  }
  // Only the whole text (with or without its final line break) is a
  // document.
  EXPECT_GE(loaded, 1);
  EXPECT_LE(loaded, 2);
}

TEST(LoadSkinText, SectionsInAnyOrderAndNamesInAnyCase) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(FixtureText("sections.xml")));

  // Images by position: empty sources and non-numeric resources take none;
  // a missing resource or file still takes its place, empty.
  ASSERT_EQ(skin.m_images.size(), 4u);
  ASSERT_FALSE(skin.GetImage(0)->IsNull());
  EXPECT_EQ(skin.GetImage(0)->GetWidth(), 135);
  EXPECT_TRUE(skin.GetImage(1)->IsNull());
  ASSERT_FALSE(skin.GetImage(2)->IsNull());
  EXPECT_EQ(skin.GetImage(2)->GetWidth(), 8);
  EXPECT_TRUE(skin.GetImage(3)->IsNull());
  // A null pointer means there is no such position, while an entry that could not be loaded is an
  // object whose IsNull is true. The failed entry at 1 keeps its place, so the next image is still
  // found at 2.
  EXPECT_EQ(skin.GetImage(4), nullptr);

  // A COLORREF keeps red in its low byte, so 0x0030231E is red 0x1E, green 0x23 and blue 0x30. The
  // zero entries occupy positions like the others.
  EXPECT_EQ(skin.m_colors,
            (std::vector<COLORREF>{0xFAFAFA, 0x0030231E, 0, 0}));

  EXPECT_EQ(skin.m_name, u"测试风格");
  EXPECT_EQ(skin.m_borderStyle, SKIN_BORDER_TOPCORNER);
  EXPECT_EQ(skin.m_borderRadius, 6);
  EXPECT_EQ(skin.m_border, (RECT{4, 30, 4, 4}));
  EXPECT_EQ(skin.m_borderShadow, DefaultShadow());
  EXPECT_EQ(skin.m_backColor, 0x102030u);
  EXPECT_EQ(skin.m_textColor, RGB(1, 2, 3));

  // "ClientElements" before "SysElements" is missed.
  EXPECT_NE(skin.GetSkinElement(0xF060), nullptr);
  EXPECT_EQ(skin.GetSkinElement(300), nullptr);
  EXPECT_TRUE(skin.m_clientElements.empty());
}

TEST(LoadSkinText, ResourceImagesAreDecodedOnceAndKeepTheirOwnTransparentColour) {
  const std::u16string text =
      u"<QVESkin><Images><Image img-from='1' src='155' srctype='png'/>"
      u"<Image img-from='1' src='155' srctype='PNG'/><Image img-from='1' src='60000' srctype='png'/>"
      u"</Images></QVESkin>";
  // Held by pointer so that this skin can be destroyed in mid-test while the other still uses the
  // pixels.
  auto first = std::make_unique<CQVESkin>();
  CQVESkin second;
  ASSERT_TRUE(first->LoadSkinText(text));
  ASSERT_TRUE(second.LoadSkinText(text));
  CImage* a = first->GetImage(0);
  CImage* b = first->GetImage(1);
  CImage* c = second.GetImage(0);
  ASSERT_FALSE(a->IsNull());
  EXPECT_EQ(a->GetWidth(), 288);
  EXPECT_EQ(a->GetBits(), b->GetBits()) << "one decoding for both entries";
  EXPECT_EQ(a->GetBits(), c->GetBits()) << "and for the other skin";
  // Sharing ends at the pixels. Each entry is its own image object, so the transparent colour set
  // on one does not show up in the others.
  EXPECT_NE(a, b);
  a->SetTransparentColor(0xFF00FF);
  EXPECT_EQ(b->GetTransparentColor(), -1);
  EXPECT_EQ(c->GetTransparentColor(), -1);
  EXPECT_TRUE(first->GetImage(2)->IsNull()) << "no such resource";
  // The pixels outlive the skin that loaded them first.
  const COLORREF middle = c->GetPixel(144, 26);
  first.reset();
  EXPECT_EQ(c->GetPixel(144, 26), middle);
}

TEST(LoadSkinText, FontsDefaultSlotSizesAndStyles) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(FixtureText("sections.xml")));
  const LOGFONT stock = StockLogFont();

  LOGFONT def = LogFontOf(skin.m_defaultFont.get());
  EXPECT_EQ(std::u16string(def.lfFaceName), u"宋体");
  EXPECT_EQ(def.lfHeight, -12);

  // The default font is kept apart from this list, so position 0 is the first of the other fonts.
  ASSERT_EQ(skin.m_fonts.size(), 3u);
  LOGFONT tahoma = LogFontOf(skin.GetFont(0));
  EXPECT_EQ(std::u16string(tahoma.lfFaceName), u"Tahoma");
  // The height fits 96 pixels per inch: 105 x 96 / 720 = 14, negative because it means character
  // height rather than cell height.
  EXPECT_EQ(tahoma.lfHeight, -14);  // 10.5 points: 105 tenths
  EXPECT_EQ(tahoma.lfWeight, 600);

  LOGFONT italic = LogFontOf(skin.GetFont(1));
  EXPECT_EQ(std::u16string(italic.lfFaceName), std::u16string(stock.lfFaceName));
  EXPECT_EQ(italic.lfHeight, -13);
  EXPECT_TRUE(italic.lfItalic);
  EXPECT_EQ(italic.lfUnderline, stock.lfUnderline);
  EXPECT_EQ(italic.lfWeight, stock.lfWeight);

  LOGFONT longName = LogFontOf(skin.GetFont(2));
  // A LOGFONT face name has room for 32 units including the terminator, so a longer name is cut to
  // 31 characters.
  EXPECT_EQ(std::u16string(longName.lfFaceName), u"An extremely long face name pas");
  EXPECT_EQ(longName.lfHeight, stock.lfHeight);
}

TEST(LoadSkinText, ImagePathsNamingNoFileLeaveEmptyEntries) {
  const std::string dir = skin_test::FixtureDir();
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(Utf8ToUtf16(
      "<QVESkin><Images><Image src='" + dir + "'/><Image src='/dev/null'/></Images>"
      "<SkinElements><ClientElements><Element id='300' affected-style='normal'><Backgrounds>"
      "<Background origin='0,0' src='" + dir + "' style='rect' bound='0,0,1,1'/>"
      "</Backgrounds></Element></ClientElements></SkinElements></QVESkin>")));
  ASSERT_EQ(skin.m_images.size(), 2u);
  EXPECT_TRUE(skin.GetImage(0)->IsNull());
  EXPECT_TRUE(skin.GetImage(1)->IsNull());
  ASSERT_NE(skin.GetSkinElement(300), nullptr);
  // The background itself is kept although its path names a folder. Code that draws it has to
  // expect a null image.
  EXPECT_EQ(skin.GetSkinElement(300)->GetBackground(1)->image, nullptr);
}

TEST(LoadSkinText, WithoutFontsTheDefaultFontIsTheStockGuiFont) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(u"<QVESkin><Fonts><Font size='12'/></Fonts></QVESkin>"));
  ASSERT_NE(skin.m_defaultFont, nullptr);
  EXPECT_EQ(skin.m_defaultFont->GetSafeHandle(), GetStockObject(DEFAULT_GUI_FONT));
  // The font without a face name still takes a list position, but it does not become the default
  // font.
  EXPECT_EQ(skin.m_fonts.size(), 1u);

  CQVESkin bare;
  ASSERT_TRUE(bare.LoadSkinText(u"<QVESkin/>"));
  ASSERT_NE(bare.m_defaultFont, nullptr);
  EXPECT_EQ(bare.m_defaultFont->GetSafeHandle(), GetStockObject(DEFAULT_GUI_FONT));
  // No Tips element leaves the list empty, whereas an empty Tips element produces one built-in
  // entry, as a later test shows.
  EXPECT_TRUE(bare.m_tips.empty());
}

TEST(LoadSkinText, IdRangesSelectTheMap) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(FixtureText("elements.xml")));
  // Ids below 200, negative ones included, go to the border map, 200 to 0xEFFF to the client map
  // and 0xF000 upwards to the system map. The stored colours differ from case to case, so a hit in
  // the wrong place shows up as a wrong number.
  struct Case {
    int id;
    bool found;
    LONG color;  // first bound field of its normal background, -1 for none
  } cases[] = {
      {199, true, 1},  {-5, true, 2},      {0xF000, true, 3}, {200, true, 5},
      {0xEFFF, true, 6},
      // Held by a map the range does not select.
      {250, false, 0}, {0xF001, false, 0},
      // State word 0, or a style without backgrounds: not stored.
      {103, false, 0}, {104, false, 0},
  };
  for (const Case& c : cases) {
    CQVESkinElement* e = skin.GetSkinElement(c.id);
    EXPECT_EQ(e != nullptr, c.found) << c.id;
    if (!e || !c.found) continue;
    EXPECT_EQ(e->id, c.id);
    ASSERT_NE(e->GetBackground(1), nullptr) << c.id;
    EXPECT_EQ(e->GetBackground(1)->bound.left, c.color) << c.id;
  }
  // Both elements were loaded, so their failed lookups above come from the id range: 250 sits in
  // the system map but is sought among client elements, and 0xF001 the other way round.
  EXPECT_EQ(skin.m_sysElements.count(250), 1u);
  EXPECT_EQ(skin.m_clientElements.count(0xF001), 1u);
  // A short "border" keeps the widths; a non-empty "border-shadow" is taken.
  EXPECT_EQ(skin.m_border, RECT{});
  EXPECT_EQ(skin.m_borderShadow, u"shadow-9");
}

TEST(LoadSkinText, DuplicateIdsInBorderAndClientGroups) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(FixtureText("elements.xml")));

  // Border elements: the later one replaces the earlier in array and map.
  ASSERT_EQ(skin.m_borderElements.size(), 4u);
  EXPECT_EQ(skin.m_borderElements[0]->id, 102);
  EXPECT_EQ(skin.m_borderElements[1]->id, 101);
  EXPECT_EQ(skin.m_borderElements[2]->id, 199);
  EXPECT_EQ(skin.m_borderElements[3]->id, -5);
  CQVESkinElement* border = skin.GetSkinElement(101);
  EXPECT_EQ(border, skin.m_borderElements[1].get());
  EXPECT_EQ(border->bound, (RECT{-4, 0, -1, 3}));
  EXPECT_EQ(skin.GetSkinElement(102)->bound, (RECT{1, 2, 0, 0}));
  // The array and the lookup reach the same object, yet one share is counted: the array holds it,
  // and GetSkinElement hands out a plain pointer without adding one. A caller that keeps the
  // pointer longer than the skin needs its own SharedRef.
  EXPECT_EQ(border->m_shareCount.load(), 1);

  // Client elements: the first object stays, with the later one's scalar
  // fields and no backgrounds.
  CQVESkinElement* client = skin.GetSkinElement(402);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->state, 0x23u);
  EXPECT_EQ(client->bound, (RECT{1, 1, 5, 5}));
  EXPECT_EQ(client->GetBackground(1), nullptr);
  EXPECT_EQ(client->GetBackground(2), nullptr);
  EXPECT_EQ(SelectBackground(client, 1), nullptr);
  // The first object's level stays too, the later one's state word aside.
  EXPECT_EQ(skin_test::AcceptedSlots(client), 0x07u);
  // The client element accepts three slots and this one two. The client's mask of 0x07 stays
  // although its state word is now 0x23, so the accepted slots are not worked out from the state
  // word.
  EXPECT_EQ(skin_test::AcceptedSlots(border), 0x03u);
}

TEST(LoadSkinText, SharedElementsOutliveTheSkinWhileHeld) {
  SharedRef<CQVESkinElement> normal;
  {
    CQVESkin skin;
    ASSERT_TRUE(skin.LoadSkinText(FixtureText("elements.xml")));
    normal = SharedRef<CQVESkinElement>(skin.GetSkinElement(200));
    // A holder of the element that lost its backgrounds comes and goes
    // while the skin still keeps it.
    { SharedRef<CQVESkinElement> passing(skin.GetSkinElement(402)); }
    EXPECT_EQ(skin.GetSkinElement(402)->state, 0x23u);
    // One share belongs to the skin and one to the outer handle. When the block ends the skin
    // gives up its share and the element lives on with a count of 1.
    EXPECT_EQ(normal->m_shareCount.load(), 2);
  }
  EXPECT_EQ(normal->id, 200);
  EXPECT_EQ(normal->GetBackground(1)->bound.left, 5);
  EXPECT_EQ(normal->m_shareCount.load(), 1) << "the holder's share is the last";
}

TEST(LoadSkinText, TipStylesAroundTheBuiltInEntryZero) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(FixtureText("tips.xml")));
  ASSERT_EQ(skin.m_tips.size(), 4u);

  const TipStyle* zero = skin.GetTipStyle(0);
  EXPECT_EQ(zero->styleFlags, 2u);
  EXPECT_EQ(zero->borderStyle, SKIN_BORDER_RECT);
  EXPECT_EQ(zero->borderRadius, 0);
  EXPECT_EQ(zero->width, 200);
  EXPECT_EQ(zero->background, nullptr);
  EXPECT_EQ(zero->borderColor.value, GetSysColor(COLOR_BTNSHADOW));

  const TipStyle* first = skin.GetTipStyle(1);
  EXPECT_EQ(first->styleFlags, 0x401u);
  EXPECT_EQ(first->borderStyle, SKIN_BORDER_CORNER);
  EXPECT_EQ(first->borderRadius, 3);
  ASSERT_NE(first->background, nullptr);
  EXPECT_EQ(first->background->image, skin.GetImage(0));
  EXPECT_EQ(first->background->shareCount.load(), 1);
  EXPECT_EQ(first->borderColor.image, nullptr);
  EXPECT_EQ(first->borderColor.value, GetSysColor(COLOR_ACTIVEBORDER));
  EXPECT_EQ(first->sepColor.image, skin.GetImage(0));
  // With an image set, the value is not a colour but two 16-bit numbers, 1 in the low word and 2
  // in the high word, giving 0x00020001. Without an image it is a plain colour, as for the title.
  EXPECT_EQ(first->sepColor.value, MAKELONG(1, 2));
  EXPECT_EQ(first->titleColor.image, nullptr);
  EXPECT_EQ(first->titleColor.value, 0x0000FFu);
  EXPECT_EQ(first->descColor.value, GetSysColor(COLOR_INFOTEXT));

  EXPECT_EQ(skin.GetTipStyle(2)->styleFlags, 2u);

  const TipStyle* third = skin.GetTipStyle(3);
  EXPECT_EQ(third->styleFlags, 1u);
  EXPECT_EQ(third->borderStyle, SKIN_BORDER_RIGHTCORNER);
  EXPECT_EQ(third->borderRadius, 0);
  ASSERT_NE(third->background, nullptr);
  EXPECT_EQ(third->background->bound.left, 0x00FF00);
  EXPECT_EQ(third->titleColor.value, GetSysColor(COLOR_INFOTEXT));
  EXPECT_EQ(third->descColor.value, 0xFFFFu);
}

TEST(LoadSkinText, TipsWithoutTipChildrenLeaveTheBuiltInDefault) {
  CQVESkin skin;
  ASSERT_TRUE(skin.LoadSkinText(u"<QVESkin><Tips/></QVESkin>"));
  ASSERT_EQ(skin.m_tips.size(), 1u);
  const TipStyle* tip = skin.GetTipStyle(0);
  EXPECT_EQ(tip->styleFlags, 1u);
  EXPECT_EQ(tip->borderStyle, SKIN_BORDER_CORNER);
  EXPECT_EQ(tip->borderRadius, 5);
  EXPECT_EQ(tip->width, 200);
  EXPECT_EQ(tip->sepColor.value, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(tip->titleColor.value, GetSysColor(COLOR_INFOTEXT));
}

TEST(LoadTipStyles, RunningPositionInAListWithoutEntryZero) {
  XmlDocument doc(kXmlIgnoreCase);
  ASSERT_TRUE(doc.SetText(u"<Tips><Tip style='5'/><Tip default='true' style='6'/>"
                          u"<Tip style='7'/></Tips>"));
  ASSERT_TRUE(doc.FindElement(u"Tips"));
  TipStyleList tips;
  // The document must already stand on the Tips element. The flags in the list go from 5 to 6, 6
  // and then to 6, 6, 7. In a full skin load the built-in entry is there beforehand, so the first
  // Tip lands at 1 instead.
  LoadTipStyles(doc, nullptr, nullptr, tips);
  // The first lands at 0; the default replaces entry 0 and also takes its
  // own position.
  ASSERT_EQ(tips.size(), 3u);
  EXPECT_EQ(tips[0]->styleFlags, 6u);
  EXPECT_EQ(tips[1]->styleFlags, 6u);
  EXPECT_EQ(tips[2]->styleFlags, 7u);
}

TEST(TipStyleCopy, SharesTheBackground) {
  TipStyle a;
  a.background = SharedRef<SkinBackground>(new SkinBackground);
  {
    TipStyle b(a);
    TipStyle c;
    // Copy construction and assignment each add a share, which makes three with the original;
    // leaving the block drops two of them.
    c = b;
    EXPECT_EQ(c.background, a.background);
    EXPECT_EQ(a.background->shareCount.load(), 3);
  }
  EXPECT_EQ(a.background->shareCount.load(), 1);
  // The registered class name differs from the C++ type name, so code comparing class names has to
  // use this string.
  EXPECT_STREQ(a.GetRuntimeClass()->m_lpszClassName, "CQVETipElementBase");
}

TEST(ResolveSkinFilePath, RelativePathsStartAtTheApplicationFolder) {
  // Backslashes become slashes, and the application folder is joined without a separator, so it
  // has to end in one itself. A leading slash or a drive letter marks a path as absolute and keeps
  // the folder out.
  EXPECT_EQ(ResolveSkinFilePath(u"skin\\img\\a.png"), GetAppFolder() + u"skin/img/a.png");
  EXPECT_EQ(ResolveSkinFilePath(u"/abs/a.png"), u"/abs/a.png");
  EXPECT_EQ(ResolveSkinFilePath(u"C:\\x.png"), u"C:/x.png");
}

}  // namespace
