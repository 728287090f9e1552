/*
 * Checks how a label fits its rectangle to its text under the default, fixed-size and real-size
 * styles, and how a hovered link picks its font. Make sets the bound, text area, style and text
 * first and then creates the label in the panel, so the first fit already sees the text. Later
 * SetText calls must refit the label by themselves.
 */
#include <gtest/gtest.h>

#include "components/label.h"
#include "components/panel.h"
#include "components/placement.h"
#include "skin/multiline_text.h"

namespace {

// Expected widths are measured, not written down, so the tests do not depend on one font's
// metrics.
int TextWidth(const char16_t* text) { return MeasureSkinText(nullptr, nullptr, text).cx; }

// A label whose full rect is (10, 10, 110, 30) inside a 200 x 100 panel,
// with a text area `textArea` anchored on every side.
class LabelTest : public ::testing::Test {
 protected:
  LabelTest() { panel.SetRect(RECT{0, 0, 200, 100}); }
  // The default text area ends at -1, -1, which resolves to the label's far edges, so it covers
  // the whole label.
  CQVELabel* Make(const char16_t* text, RECT textArea = RECT{0, 0, -1, -1},
                  int style = kLabelDefault) {
    auto* label = new CQVELabel;
    label->m_align = kPlaceAnchorLeft | kPlaceAnchorTop;
    label->m_bound = RECT{10, 10, 110, 30};
    label->m_textAlign = 0xF;
    label->m_textRect = textArea;
    label->m_labelStyle = style;
    label->SetText(text);
    EXPECT_TRUE(label->Create(nullptr, &panel, nullptr));
    return label;
  }
  CQVEPanel panel;
};

TEST_F(LabelTest, DefaultLabelShrinksFromTheRightToItsText) {
  CQVELabel* label = Make(u"abc");
  const int width = TextWidth(u"abc");
  ASSERT_GT(width, 0);
  // If the text were as wide as the label's 100 pixels, the test could not tell a shrunk label
  // from an unshrunk one.
  ASSERT_LT(width, 100);
  EXPECT_EQ(label->Rect(), (RECT{10, 10, 10 + width, 30}));
  EXPECT_EQ(label->m_textRect.right - label->m_textRect.left, width);
  // Repaints and tips cover the whole area the text may use.
  RECT window;
  label->GetWindowRect(&window);
  EXPECT_EQ(window, (RECT{10, 10, 110, 30}));
}

TEST_F(LabelTest, ShrinkKeepsThePartOutsideTheTextArea) {
  struct Case {
    const char16_t* text;
    int expectedWidth;
  };
  const int abc = TextWidth(u"abc");
  const std::u16string wide(40, u'W');
  // In a 100 wide label the area runs from 10 to 100 - 11 + 1 = 90. That leaves 10 + 10 = 20
  // pixels outside it, which stay even for an empty text. The forty letters would need more than
  // 100, so the full width is the limit.
  for (const Case& c : {Case{u"abc", 20 + abc}, Case{u"", 20}, Case{wide.c_str(), 100}}) {
    CQVELabel* label = Make(c.text, RECT{10, 0, -11, -1});
    EXPECT_EQ(label->Rect().right - label->Rect().left, c.expectedWidth)
        << std::u16string(c.text).size();
  }
}

TEST_F(LabelTest, AnEmptyTextLeavesAtLeastOnePixel) {
  CQVELabel* label = Make(u"");
  // The text area fills the label here, so nothing outside it adds width and the one pixel minimum
  // shows: 10 to 11.
  EXPECT_EQ(label->Rect(), (RECT{10, 10, 11, 30}));
}

TEST_F(LabelTest, ChangingTheTextRefitsADefaultLabel) {
  CQVELabel* label = Make(u"a");
  label->SetText(u"abcdef");
  EXPECT_EQ(label->Rect().right, 10 + TextWidth(u"abcdef"));
  label->SetText(u"ab");
  EXPECT_EQ(label->Rect().right, 10 + TextWidth(u"ab"));
}

TEST_F(LabelTest, FixedSizeKeepsItsRectangle) {
  CQVELabel* label = Make(u"abc", RECT{0, 0, -1, -1}, kLabelFixedSize);
  EXPECT_EQ(label->Rect(), (RECT{10, 10, 110, 30}));
  label->SetText(u"a much longer caption than before");
  EXPECT_EQ(label->Rect(), (RECT{10, 10, 110, 30}));
}

TEST_F(LabelTest, RealSizeFitsOnCreationAndOnText) {
  CQVELabel* label = Make(u"abc", RECT{0, 0, -1, -1}, kLabelRealSize);
  EXPECT_EQ(label->Rect(), (RECT{10, 10, 10 + TextWidth(u"abc"), 30}));
  label->SetText(u"abcdefg");
  EXPECT_EQ(label->Rect(), (RECT{10, 10, 10 + TextWidth(u"abcdefg"), 30}));
}

TEST_F(LabelTest, HoveredLinkUnderlinesAndOnlyHitsWithHitTest) {
  CQVELabel* label = Make(u"link");
  // Replaces the low byte of the style and leaves the higher bits as they were.
  label->m_style = (label->m_style & ~0xFFu) | 0x7;
  // The point is relative to the label, whose own corner is at (10, 10) in the panel.
  EXPECT_EQ(label->HitTest(POINT{2, 2}, FALSE, FALSE), nullptr);
  label->m_state |= kCompHitTest;
  EXPECT_EQ(label->HitTest(POINT{2, 2}, FALSE, FALSE), label);
  EXPECT_EQ(label->GetFont(), nullptr);
  label->SetHover(TRUE, FALSE);
  CFont* underlined = label->GetFont();
  ASSERT_NE(underlined, nullptr);
  LOGFONTW description;
  ASSERT_TRUE(underlined->GetLogFont(&description));
  EXPECT_EQ(description.lfUnderline, 1);
  // GetFont must hand back the font it made before, or repeated calls would pile up font objects.
  EXPECT_EQ(label->GetFont(), underlined) << "one underlined font per label";
}

}  // namespace
