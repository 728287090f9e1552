/*
 * Loads menu skins from XML text and compares the metrics, colours, font, images and element
 * lookups that result. A skin is filled by LoadSkinText and then read through its fields and
 * GetSkinElement, so each test makes its own skin and no state passes between tests. Short
 * documents are written inline; the fuller one is the menu.xml fixture, whose values have to agree
 * with the numbers expected here.
 */
#include "skin/menu_skin.h"

#include <gtest/gtest.h>

#include "platform/gdi/font.h"
#include "platform/gdi/image.h"
#include "platform/gdi/system_colors.h"
#include "skin_test_support.h"

using skin_test::FixtureText;

namespace {

TEST(CQVEMenuSkin, DefaultsWithoutMenuItemsOrFonts) {
  CQVEMenuSkin skin;
  ASSERT_TRUE(skin.LoadSkinText(u"<QVEMenuSkin><Images/></QVEMenuSkin>"));
  EXPECT_EQ(skin.m_leftAreaWidth, 24);
  EXPECT_EQ(skin.m_itemHeight, 24);
  EXPECT_EQ(skin.m_separatorHeight, 9);
  EXPECT_EQ(skin.m_textIndent, 8);
  EXPECT_EQ(skin.m_separatorIndent, 2);
  EXPECT_EQ(skin.m_textColor, GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(skin.m_selectTextColor, GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(skin.m_grayTextColor, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(skin.m_disableTextColor, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(skin.m_separatorColor, GetSysColor(COLOR_INACTIVEBORDER));

  // The default font is the system menu font.
  NONCLIENTMETRICSW metrics;
  ASSERT_TRUE(GetSystemNonClientMetrics(&metrics));
  ASSERT_NE(skin.m_defaultFont, nullptr);
  LOGFONT lf{};
  skin.m_defaultFont->GetLogFont(&lf);
  EXPECT_EQ(std::u16string(lf.lfFaceName), std::u16string(metrics.lfMenuFont.lfFaceName));
  EXPECT_EQ(lf.lfHeight, metrics.lfMenuFont.lfHeight);
}

// A refused document leaves the skin as it was constructed. The second text does carry a
// menuitemheight of 30, but its MenuItems element is not closed, so the height stays at 24 and no
// default font is made, unlike after the nearly empty skin that loads above.
TEST(CQVEMenuSkin, RejectsOtherRootsAndIllFormedText) {
  CQVEMenuSkin skin;
  EXPECT_FALSE(skin.LoadSkinText(u"<QVESkin/>"));
  EXPECT_FALSE(skin.LoadSkinText(u"<QVEMenuSkin><MenuItems menuitemheight='30'></QVEMenuSkin>"));
  EXPECT_EQ(skin.m_itemHeight, 24);
  EXPECT_EQ(skin.m_defaultFont, nullptr);
}

TEST(CQVEMenuSkin, MetricsColoursFontAndSectionsInAnyOrder) {
  CQVEMenuSkin skin;
  ASSERT_TRUE(skin.LoadSkinText(FixtureText("menu.xml")));
  EXPECT_EQ(skin.m_leftAreaWidth, 20);
  EXPECT_EQ(skin.m_itemHeight, 28);
  EXPECT_EQ(skin.m_separatorHeight, 13);
  EXPECT_EQ(skin.m_textIndent, 8);
  EXPECT_EQ(skin.m_separatorIndent, 2);
  EXPECT_EQ(skin.m_separatorColor, 0xE0E0E0u);
  EXPECT_EQ(skin.m_textColor, GetSysColor(COLOR_MENUTEXT));
  EXPECT_EQ(skin.m_selectTextColor, RGB(255, 255, 255));
  EXPECT_EQ(skin.m_grayTextColor, 0x808080u);
  EXPECT_EQ(skin.m_disableTextColor, GetSysColor(COLOR_GRAYTEXT));

  LOGFONT lf{};
  skin.m_defaultFont->GetLogFont(&lf);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"宋体");
  EXPECT_EQ(lf.lfHeight, -12);

  ASSERT_EQ(skin.m_images.size(), 1u);
  EXPECT_EQ(skin.m_borderStyle, SKIN_BORDER_CORNER);
  EXPECT_EQ(skin.m_border, (RECT{3, 3, 3, 3}));
  ASSERT_EQ(skin.m_borderElements.size(), 2u);
  // Negative bounds count back from the far edge, with -1 as the edge itself, so -4 to -1 is a
  // strip three pixels wide at the right.
  EXPECT_EQ(skin.GetSkinElement(103)->bound, (RECT{-4, 0, -1, 3}));
  EXPECT_EQ(skin.GetSkinElement(103)->GetBackground(1)->image, skin.GetImage(0));
}

TEST(CQVEMenuSkin, MenuCommandIdsLookOnlyInTheItemMap) {
  CQVEMenuSkin skin;
  ASSERT_TRUE(skin.LoadSkinText(FixtureText("menu.xml")));
  // Gives bound.left, which holds the colour of a colour background. An absent element gives -1
  // and an element without that background -2, so a failed expectation shows which of the two was
  // missing.
  auto colorOf = [&](int id) -> LONG {
    CQVESkinElement* e = skin.GetSkinElement(id);
    if (!e) return -1;
    const SkinBackground* b = e->GetBackground(1);
    return b ? b->bound.left : -2;
  };
  EXPECT_EQ(colorOf(32800), 0x010101);  // the item, not the client element
  EXPECT_EQ(colorOf(0x7FFF), 4);        // below the command range: client map
  EXPECT_EQ(colorOf(203), 0xFFE0C0);
  ASSERT_NE(skin.GetSkinElement(101), nullptr);
  EXPECT_EQ(skin.GetSkinElement(101)->GetBackground(1)->style, SKIN_BACK_RECT);
  EXPECT_EQ(skin.GetSkinElement(32802), nullptr);
  EXPECT_EQ(skin.GetSkinElement(0xEFFF), nullptr);
  // A repeated command id keeps the first object without backgrounds.
  CQVESkinElement* repeated = skin.GetSkinElement(32801);
  ASSERT_NE(repeated, nullptr);
  EXPECT_EQ(repeated->state, 1u);
  EXPECT_EQ(repeated->GetBackground(1), nullptr);
  EXPECT_EQ(skin.m_menuItems.size(), 2u);
}

}  // namespace
