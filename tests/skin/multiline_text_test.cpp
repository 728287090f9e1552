/*
 * Checks wrapped text drawing through its pixels and its returned height. The expected picture is
 * either drawn line by line on a second surface with plain text calls, or reduced to counting the
 * pixels that stayed white. Line breaks are predicted by measuring prefixes in the font selected
 * into the surface, so Prepare has to run on a surface before Extent or FirstLineEnd measures with
 * it.
 */
#include "skin/multiline_text.h"

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "skin_test_support.h"

using skin_test::Surface;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

class MultilineTextTest : public ::testing::Test {
 protected:
  // Pixel comparison needs the same font, background mode and colour on the tested and the
  // expected surface, so both go through here. A test that wants another text colour sets it
  // afterwards, since this call overwrites it.
  void Prepare(Surface& s) {
    SelectObject(s.dc()->GetSafeHdc(), GetStockObject(DEFAULT_GUI_FONT));
    s.dc()->SetBkMode(TRANSPARENT);
    s.dc()->SetTextColor(kInk);
  }
  SIZE Extent(Surface& s, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(s.dc()->GetSafeHdc(), text.c_str(), static_cast<int>(text.size()),
                          &size);
    return size;
  }
  // Whether two surfaces hold the same pixels in rows [top, bottom).
  static bool SameRows(const Surface& a, const Surface& b, int width, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < width; ++x) {
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
      }
    }
    return true;
  }
  // The first line ends at the character that makes it reach width - 6.
  int FirstLineEnd(Surface& s, const std::u16string& text, int width) {
    // The result is an exclusive end: at width 120 the limit is 114, and the character whose
    // prefix reaches it still belongs to the line. A text that stays below the limit is returned
    // whole, and a non-empty text gives at least 1.
    for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
      if (Extent(s, text.substr(0, i)).cx >= width - 6) return i;
    }
    return static_cast<int>(text.size());
  }
};

TEST_F(MultilineTextTest, EmptyTextOrTooLowRectangleDrawsNothing) {
  Surface s(200, 60);
  Prepare(s);
  EXPECT_EQ(DrawMutilineText(s.dc(), u"", RECT{0, 0, 200, 60}, DT_WORDBREAK, 0, kInk, CLR_NONE),
            0);
  const int line = Extent(s, u"Hello").cy;
  EXPECT_EQ(DrawMutilineText(s.dc(), u"Hello", RECT{0, 0, 200, line - 1}, 0, 0, kInk, CLR_NONE),
            0);
  EXPECT_EQ(s.Count(kWhite), 200 * 60);
}

TEST_F(MultilineTextTest, OneFittingLineIsCentredVertically) {
  Surface s(200, 60);
  Prepare(s);
  const int line = Extent(s, u"Hello").cy;
  const int result =
      DrawMutilineText(s.dc(), u"Hello", RECT{0, 0, 200, 60}, DT_VCENTER, 0, kInk, CLR_NONE);
  const int offset = (60 - line) / 2;
  EXPECT_EQ(result, offset + line);
  EXPECT_EQ(s.Count(kWhite, 0, 0, 200, offset), 200 * offset);
  EXPECT_LT(s.Count(kWhite, 0, offset, 200, offset + line), 200 * line);
  EXPECT_EQ(s.Count(kWhite, 0, offset + line, 200, 60), 200 * (60 - offset - line));
}

TEST_F(MultilineTextTest, CutLastLineHoldsTheRestLeftAlignedWithEllipsis) {
  const std::u16string text = u"The quick brown fox jumps over the lazy dog, then naps in sun";
  Surface s(120, 80);
  Prepare(s);
  const int line = Extent(s, text).cy;
  const int width = 120;
  // Room for two lines, while the text needs more.
  const RECT rect{0, 0, width, 2 * line + line / 2};
  const UINT format = DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  EXPECT_EQ(DrawMutilineText(s.dc(), text, rect, format, 0, kInk, CLR_NONE), 2 * line);

  const int end = FirstLineEnd(s, text, width);
  // If the rest fitted into the width, no ellipsis would appear and the cut would go untested.
  ASSERT_GT(Extent(s, text.substr(end)).cx, width) << "the text must need three lines";
  Surface expected(120, 80);
  Prepare(expected);
  RECT first{0, 0, width, line};
  expected.dc()->DrawText(text.substr(0, end), &first, DT_CENTER | DT_NOPREFIX);
  RECT second{0, line, width, 2 * line};
  expected.dc()->DrawText(text.substr(end), &second, DT_END_ELLIPSIS | DT_NOPREFIX);
  EXPECT_TRUE(SameRows(s, expected, width, 0, line)) << "first line, centred";
  EXPECT_TRUE(SameRows(s, expected, width, line, 2 * line)) << "rest, left, with ellipsis";
  EXPECT_EQ(s.Count(kWhite, 0, 2 * line, width, 80), width * (80 - 2 * line));
}

TEST_F(MultilineTextTest, LineSpacingSeparatesLines) {
  const std::u16string text = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  Surface s(100, 200);
  Prepare(s);
  const int line = Extent(s, text).cy;
  // Narrow enough for two lines. If a letter took 6 pixels, the text would measure 240, the width
  // 128 and the limit 122; the 21st letter, at 126, ends the first line and the other 19 make the
  // second.
  const int width = Extent(s, text).cx / 2 + 8;
  const int result =
      DrawMutilineText(s.dc(), text, RECT{0, 0, width, 200}, 0, 5, kInk, CLR_NONE);
  EXPECT_EQ(result, 2 * line + 5);
  // Centred block: (200 - (2 * line + 10)) / 2 from the top, spacing after
  // the last line included in the block.
  Surface centred(100, 200);
  Prepare(centred);
  const int offset = (200 - (2 * line + 10)) / 2;
  // With lines of 13 rows the block is 36 high and starts at row 82, yet the result is 82 + 31 =
  // 113: the spacing after the last line shifts the block but is not part of the returned height.
  EXPECT_EQ(DrawMutilineText(centred.dc(), text, RECT{0, 0, width, 200}, DT_VCENTER, 5, kInk,
                             CLR_NONE),
            offset + 2 * line + 5);
  EXPECT_EQ(centred.Count(kWhite, 0, 0, 100, offset), 100 * offset);
}

TEST_F(MultilineTextTest, ShadowOnEveryLineAndContextColourForNoTextColour) {
  const std::u16string text = u"Shadowed words wrap onto a second line";
  Surface s(100, 80);
  Prepare(s);
  s.dc()->SetTextColor(RGB(200, 0, 0));
  const int line = Extent(s, text).cy;
  const RECT rect{0, 0, 100, 80};
  const int result = DrawMutilineText(s.dc(), text, rect, DT_NOPREFIX, 0, CLR_NONE,
                                      RGB(0, 0, 200));

  // Each line as the shadowed text call draws it on its own.
  Surface expected(100, 80);
  Prepare(expected);
  int start = 0, top = 0, lines = 0;
  while (start < static_cast<int>(text.size())) {
    int end = start + FirstLineEnd(s, text.substr(start), 100);
    RECT box{0, top, 100, top + line};
    DrawShadowText(expected.dc()->GetSafeHdc(), text.c_str() + start, end - start, &box,
                   DT_NOPREFIX, RGB(200, 0, 0), RGB(0, 0, 200), 1, 1);
    start = end;
    top += line;
    ++lines;
  }
  EXPECT_GE(lines, 2);
  EXPECT_EQ(result, lines * line);
  EXPECT_TRUE(SameRows(s, expected, 100, 0, 80));
  // The shadow shows beside the red text.
  int bluish = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      COLORREF c = s.Pixel(x, y);
      // White has equal blue and red, and the text has more red than blue, so neither counts; a
      // shadow pixel does once blue leads by more than 60.
      bluish += GetBValue(c) > GetRValue(c) + 60 && GetGValue(c) < 200;
    }
  }
  EXPECT_GT(bluish, 0);
  EXPECT_EQ(s.dc()->GetTextColor(), RGB(200, 0, 0));
}

TEST_F(MultilineTextTest, SingleLineKeepsTheContextColour) {
  Surface s(200, 40);
  Prepare(s);
  s.dc()->SetTextColor(RGB(1, 2, 3));
  RECT rect{0, 0, 200, 40};
  // This surface is drawn in the black that Prepare sets, while the tested context holds RGB(1, 2,
  // 3). Equal pixels therefore show that the colour argument was used for drawing, although the
  // context's own colour is in place again afterwards.
  Surface expected(200, 40);
  Prepare(expected);
  const int direct = expected.dc()->DrawText(u"Caption", &rect, DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(DrawMutilineText(s.dc(), u"Caption", RECT{0, 0, 200, 40}, DT_SINGLELINE | DT_VCENTER,
                             7, RGB(0, 0, 0), CLR_NONE),
            direct);
  EXPECT_EQ(s.dc()->GetTextColor(), RGB(1, 2, 3));
  EXPECT_TRUE(SameRows(s, expected, 200, 0, 40));
}

TEST_F(MultilineTextTest, MeasureSkinTextCoversEveryLine) {
  Surface s(10, 10);
  Prepare(s);
  const SIZE one = Extent(s, u"wide line");
  // The width is that of the widest line and the height covers both. Without font and context the
  // width comes out the same, so the fallback agrees with the stock font chosen in Prepare.
  const SIZE measured = MeasureSkinText(nullptr, s.dc(), u"ab\nwide line");
  EXPECT_EQ(measured.cx, one.cx);
  EXPECT_EQ(measured.cy, 2 * one.cy);
  EXPECT_EQ(MeasureSkinText(nullptr, nullptr, u"ab\nwide line").cx, measured.cx);

  LOGFONT lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  lf.lfHeight = -30;
  CFont big;
  big.CreateFontIndirect(&lf);
  EXPECT_GT(MeasureSkinText(&big, nullptr, u"wide line").cy, one.cy);
  // The context's font is put back.
  EXPECT_EQ(Extent(s, u"wide line").cx, one.cx);
}

}  // namespace
