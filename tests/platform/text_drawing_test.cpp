/*
 * Draws and measures text on small in-memory canvases and judges the result by its pixels. Each
 * test picks a font through the fixture, prepares a canvas with it, draws, and then compares the
 * box of non-white pixels with the rectangle, the measured extent or another canvas. Exact glyph
 * shapes are not compared, so most limits are ranges that leave room for differences between
 * fonts. The font has to be made before a canvas is prepared, because preparing selects it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/font.h"
#include "tests/platform/canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class TextTest : public ::testing::Test {
 protected:
  // Rebuilds the one shared font. The zeroed LOGFONTW supplies the terminator that copy() does not
  // write, so the face name must be shorter than the lfFaceName array. A canvas that should use
  // the new font has to select it again afterwards.
  void UseFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::u16string f(face);
    f.copy(lf.lfFaceName, f.size());
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
  }
  // Black text on a transparent background leaves the canvas white around the glyphs, which the
  // ink box checks against kWhite rely on.
  void Prepare(Canvas& c) {
    c.dc.SelectObject(&m_font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextColor(kBlack);
  }
  CFont m_font;
};

TEST_F(TextTest, SingleLineAlignmentInsideTheRectangle) {
  UseFont(u"Tahoma", -12);
  struct Case {
    UINT format;
    const char* name;
  };
  // Smaller than the 240 by 50 canvas on all sides, so ink that strays outside still lands on the
  // canvas and is noticed.
  const RECT r{20, 10, 220, 40};
  for (const Case& k : {Case{DT_LEFT, "left"}, Case{DT_CENTER, "center"}, Case{DT_RIGHT, "right"}}) {
    Canvas c(240, 50);
    Prepare(c);
    RECT rect = r;
    int height = c.dc.DrawText(u"Sample", &rect, k.format | DT_SINGLELINE | DT_VCENTER);
    RECT ink = c.InkBox(kWhite);
    ASSERT_GT(ink.right, ink.left) << k.name;
    EXPECT_GE(ink.left, r.left) << k.name;
    EXPECT_LE(ink.right, r.right) << k.name;
    EXPECT_GE(ink.top, r.top) << k.name;
    EXPECT_LE(ink.bottom, r.bottom) << k.name;
    // Vertically centred: equal margins within a couple of pixels.
    EXPECT_NEAR(ink.top - r.top, r.bottom - ink.bottom, 4) << k.name;
    SIZE extent = c.dc.GetTextExtent(u"Sample");
    // With DT_VCENTER the result runs from the top of the rectangle to the bottom of the text, not
    // just the line height. For a 14 pixel line in the 30 pixel rectangle: (30 - 14) / 2 + 14 =
    // 22.
    EXPECT_EQ(height, (30 - extent.cy) / 2 + extent.cy) << k.name;
    if (k.format == DT_LEFT) {
      EXPECT_LE(ink.left - r.left, 2);
    } else if (k.format == DT_RIGHT) {
      EXPECT_LE(r.right - ink.right, 2);
    } else {
      EXPECT_NEAR((ink.left + ink.right) / 2, (r.left + r.right) / 2, 2);
    }
  }
}

TEST_F(TextTest, EllipsisFitsTheWidth) {
  UseFont(u"Tahoma", -12);
  const std::u16string text = u"A caption far too long to fit in the space it was given";
  const std::u16string path = u"C:\\Program Files\\Client\\skin\\images\\background.png";
  for (UINT ellipsis : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS}) {
    Canvas c(200, 30);
    Prepare(c);
    const std::u16string& s = ellipsis == DT_PATH_ELLIPSIS ? path : text;
    RECT calc{10, 5, 130, 25};
    // Measuring shrinks calc to the shortened text. The space is 120 pixels wide, and more than 70
    // of them must be used, so cutting down to a bare ellipsis would fail.
    c.dc.DrawText(s, &calc, DT_SINGLELINE | DT_CALCRECT | ellipsis);
    EXPECT_LE(calc.right, 130) << ellipsis;
    EXPECT_GT(calc.right, 80) << ellipsis;
    RECT rect{10, 5, 130, 25};
    // DT_NOCLIP lets text that is too wide run past the edge, where the ink box shows it; clipping
    // would hide the mistake.
    c.dc.DrawText(s, &rect, DT_SINGLELINE | DT_NOCLIP | ellipsis);
    RECT ink = c.InkBox(kWhite);
    EXPECT_LE(ink.right, 130) << ellipsis;
    EXPECT_LE(ink.right, calc.right) << ellipsis;
  }
  // The tail of a path survives.
  Canvas full(600, 30);
  Prepare(full);
  RECT tail{0, 0, 600, 30};
  full.dc.DrawText(u"...\\background.png", &tail, DT_SINGLELINE | DT_CALCRECT);
  Canvas cut(600, 30);
  Prepare(cut);
  // Only 30 pixels wider than the ellipsis with the file name, so the whole path can't fit but its
  // last part can.
  RECT shortened{0, 0, tail.right + 30, 30};
  cut.dc.DrawText(path, &shortened, DT_SINGLELINE | DT_CALCRECT | DT_PATH_ELLIPSIS);
  EXPECT_GE(shortened.right, tail.right);
  EXPECT_LE(shortened.right, tail.right + 30);
}

TEST_F(TextTest, ChineseTextHasRealGlyphs) {
  // "一" is a single horizontal stroke: a missing-glyph box would be as
  // tall as it is wide.
  for (const char16_t* face : {u"微软雅黑", u"宋体", u"Tahoma"}) {
    UseFont(face, -16);
    Canvas c(60, 40);
    Prepare(c);
    RECT rect{5, 5, 55, 35};
    c.dc.DrawText(u"一", &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT ink = c.InkBox(kWhite);
    // The loop's face names are UTF-16, so a plain ASCII label stands for them in failure
    // messages.
    std::string name(face[0] == u'T' ? "Tahoma" : "cjk");
    EXPECT_GE(ink.right - ink.left, 10) << name;
    EXPECT_LE(ink.bottom - ink.top, 3) << name;
    Canvas word(80, 40);
    Prepare(word);
    RECT r2{5, 5, 75, 35};
    word.dc.DrawText(u"中文", &r2, DT_SINGLELINE);
    // Only fully black pixels count, so pale edge pixels alone can't pass.
    EXPECT_GT(word.CountColor(kBlack), 15) << name;
  }
}

TEST_F(TextTest, CalcRectAgreesWithWhatIsDrawn) {
  UseFont(u"微软雅黑", -12);
  struct Case {
    const char16_t* text;
    UINT format;
    int lines;
  };
  // A line count of 0 marks the wrapping case, where the number of lines depends on the font and
  // only a minimum is checked.
  const Case cases[] = {
      {u"Single line 单行", DT_SINGLELINE, 1},
      {u"first\nsecond\r\nthird", DT_LEFT, 3},
      {u"words that wrap in a narrow rectangle 自动换行的文字", DT_WORDBREAK, 0},
      {u"tab\there", DT_SINGLELINE | DT_EXPANDTABS, 1},
  };
  for (const Case& k : cases) {
    Canvas c(300, 200);
    Prepare(c);
    RECT calc{10, 10, 110, 190};
    int calcHeight = c.dc.DrawText(k.text, -1, &calc, k.format | DT_CALCRECT);
    EXPECT_EQ(calc.bottom - calc.top, calcHeight);
    // Has to come before the real drawing, which uses the same canvas.
    EXPECT_EQ(c.InkBox(kWhite), RECT{}) << "DT_CALCRECT draws nothing";
    RECT rect{10, 10, 110, 190};
    int drawnHeight = c.dc.DrawText(k.text, -1, &rect, k.format | DT_NOCLIP);
    EXPECT_EQ(drawnHeight, calcHeight);
    RECT ink = c.InkBox(kWhite);
    // Glyphs may overhang their measured width by a pixel on either side, but not the height.
    EXPECT_GE(ink.left, calc.left - 1);
    EXPECT_LE(ink.right, calc.right + 1);
    EXPECT_GE(ink.top, calc.top);
    EXPECT_LE(ink.bottom, calc.bottom);
    SIZE line = c.dc.GetTextExtent(u"x");
    if (k.lines > 0) {
      // The second text has both \n and \r\n; three lines means that the pair counts as one break.
      EXPECT_EQ(calcHeight, k.lines * line.cy);
    } else {
      EXPECT_GE(calcHeight, 3 * line.cy);
      EXPECT_LE(calc.right, 110);
    }
  }
}

TEST_F(TextTest, EmptyTextAndMeasuring) {
  UseFont(u"Tahoma", -12);
  Canvas c(100, 30);
  Prepare(c);
  RECT rect{5, 5, 50, 20};
  EXPECT_EQ(c.dc.DrawText(u"", &rect, DT_CALCRECT), 0);
  // Nothing to measure collapses the rectangle onto its top left corner.
  EXPECT_EQ(rect, (RECT{5, 5, 5, 5}));
  SIZE a = c.dc.GetTextExtent(u"ab");
  SIZE b = c.dc.GetTextExtent(u"abab");
  EXPECT_GT(a.cx, 0);
  EXPECT_NEAR(b.cx, 2 * a.cx, 1);
  EXPECT_EQ(a.cy, b.cy);
  EXPECT_EQ(c.dc.GetTextExtent(u"").cx, 0);
  // The height belongs to the font, so even empty text has one.
  EXPECT_EQ(c.dc.GetTextExtent(u"").cy, a.cy);
}

TEST_F(TextTest, FontHeights) {
  struct Case {
    LONG height;
    int lineMin, lineMax;
  };
  // Negative: the em size, the line a little taller; positive: the line.
  for (const Case& k : {Case{-12, 13, 17}, Case{-16, 17, 23}, Case{20, 19, 21}, Case{0, 13, 17}}) {
    UseFont(u"Tahoma", k.height);
    Canvas c(10, 10);
    Prepare(c);
    SIZE s = c.dc.GetTextExtent(u"Hg");
    EXPECT_GE(s.cy, k.lineMin) << k.height;
    EXPECT_LE(s.cy, k.lineMax) << k.height;
  }
  UseFont(u"Tahoma", -12);
  Canvas c(10, 10);
  Prepare(c);
  int normal = c.dc.GetTextExtent(u"Heading").cx;
  UseFont(u"Tahoma", -12, FW_BOLD);
  // UseFont has replaced the font object, so the canvas must select it again before measuring the
  // bold text.
  c.dc.SelectObject(&m_font);
  EXPECT_GT(c.dc.GetTextExtent(u"Heading").cx, normal);
}

TEST_F(TextTest, PrefixCharacters) {
  UseFont(u"Tahoma", -12);
  // Draws on a new canvas each time, so the variants can be compared pixel box by pixel box.
  auto draw = [&](const char16_t* text, UINT format) {
    auto c = std::make_unique<Canvas>(100, 30);
    Prepare(*c);
    RECT rect{5, 5, 95, 25};
    c->dc.DrawText(text, -1, &rect, DT_SINGLELINE | format);
    return c;
  };
  auto plain = draw(u"File", 0);
  auto marked = draw(u"&File", 0);
  auto hidden = draw(u"&File", DT_HIDEPREFIX);
  auto raw = draw(u"&File", DT_NOPREFIX);
  auto only = draw(u"&File", DT_PREFIXONLY);
  RECT p = plain->InkBox(kWhite);
  RECT m = marked->InkBox(kWhite);
  EXPECT_LE(m.left, p.left);
  EXPECT_GT(m.bottom, p.bottom) << "the underline sits below the text";
  EXPECT_EQ(hidden->InkBox(kWhite), p);
  // With DT_NOPREFIX the ampersand is drawn as a character and pushes the word to the right.
  EXPECT_GT(raw->InkBox(kWhite).right, p.right);
  RECT o = only->InkBox(kWhite);
  // Only the underline of the F remains: one pixel high and ending well before the word does.
  EXPECT_EQ(o.bottom - o.top, 1);
  EXPECT_LT(o.right, p.right);
  // A doubled ampersand draws a single one, so its ink is as wide as a lone ampersand drawn raw.
  EXPECT_EQ(draw(u"&&", 0)->InkBox(kWhite).right - draw(u"&&", 0)->InkBox(kWhite).left,
            draw(u"&", DT_NOPREFIX)->InkBox(kWhite).right -
                draw(u"&", DT_NOPREFIX)->InkBox(kWhite).left);
}

TEST_F(TextTest, ShadowIsOnePixelRightAndDown) {
  UseFont(u"微软雅黑", -16);
  Canvas plain(80, 40);
  Prepare(plain);
  RECT rect{5, 5, 75, 35};
  const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  int plainHeight = plain.dc.DrawText(u"阴影", &rect, format);
  Canvas c(80, 40);
  Prepare(c);
  // Green is neither the text nor the shadow colour passed below, so a colour left behind by the
  // call would show up in the check after it.
  c.dc.SetTextColor(RGB(0, 128, 0));
  int height = DrawShadowText(c.dc, u"阴影", 2, &rect, format, kBlack, RGB(255, 0, 0), 1, 1);
  EXPECT_EQ(height, plainHeight);
  EXPECT_EQ(c.dc.GetTextColor(), RGB(0, 128, 0));
  EXPECT_EQ(c.dc.GetBkMode(), TRANSPARENT);
  RECT p = plain.InkBox(kWhite);
  RECT s = c.InkBox(kWhite);
  // The shadow is the same shape moved by (1, 1), so the joint box grows by one pixel right and
  // down and keeps its top left corner.
  EXPECT_EQ(s, (RECT{p.left, p.top, p.right + 1, p.bottom + 1}));
  int reddish = 0;
  for (int y = s.top; y < s.bottom; ++y) {
    for (int x = s.left; x < s.right; ++x) {
      COLORREF px = c.At(x, y);
      // The comparison adds 0 or 1. Smoothed black edges are grey, with red and green alike, so
      // the margin of 100 counts only shadow pixels.
      reddish += GetRValue(px) > GetGValue(px) + 100;
    }
  }
  EXPECT_GT(reddish, 10);
}

TEST_F(TextTest, OpaqueBackgroundFillsBehindTheText) {
  UseFont(u"Tahoma", -12);
  Canvas c(100, 30);
  Prepare(c);
  c.dc.SetBkMode(OPAQUE);
  c.dc.SetBkColor(RGB(0, 0, 255));
  RECT rect{5, 5, 95, 25};
  c.dc.DrawText(u"Fill", &rect, DT_SINGLELINE);
  SIZE s = c.dc.GetTextExtent(u"Fill");
  EXPECT_EQ(c.At(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(c.At(5 + s.cx - 1, 5 + s.cy - 1), RGB(0, 0, 255));
  // The fill covers just the text extent, not the rest of the rectangle; one column is skipped as
  // tolerance.
  EXPECT_EQ(c.At(5 + s.cx + 1, 5), kWhite);
}

}  // namespace
