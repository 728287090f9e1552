/*
 * Pins down how skin attribute text becomes numbers, colours, rectangles, anchor bits and flags,
 * mostly through tables of a text and its expected result. Malformed text is part of the contract:
 * it yields a partial value, a fallback or an untouched output. The last test passes parsed
 * rectangles on to the resolving step, which turns negative edges into positions within a given
 * size.
 */
#include "skin/skin_values.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/text.h"

namespace {

// Reading stops at the first character that does not fit, so #12zz gives 0x12. Decimals saturate
// at the int limits, while too long a hex number ends as 32 set bits, which read as -1.
TEST(SkinValues, Numbers) {
  struct Case {
    std::u16string text;
    int value;
  } cases[] = {
      {u"#F060", 0xF060},       {u"0xf060", 0xF060},   {u"0XF060", 0xF060},     {u"61536", 0xF060},
      {u"#", 0},                {u"#xyz", 0},          {u"", 0},                {u"abc", 0},
      {u"# 0x1A", 0x1A},        {u"#12zz", 0x12},      {u"0x", 0},              {u"  -42px", -42},
      {u"+7", 7},               {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1},
      {u"#FFFFFFFF", -1},       {u"#123456789", -1},   {u"-1", -1},             {u"1,2", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSkinNumber(c.text), c.value) << Utf16ToUtf8(c.text);
  EXPECT_EQ(ParseSkinDecimal(u"#10"), 0);
  EXPECT_EQ(ParseSkinDecimal(u" \t-12,3"), -12);
}

// Hex digits are the COLORREF itself, with red in the low byte, so #b8b7b7 has blue 0xB8. RGB()
// fields keep their low eight bits: 256 becomes 0 and -1 becomes 255.
TEST(SkinValues, Colours) {
  struct Case {
    std::u16string text;
    COLORREF colour;
  } cases[] = {
      {u"RGB(30,35,48)", 0x0030231E},
      {u"RGB(30, 35, 48)", 0x0030231E},
      {u"RGB(30 ,35,48)", CLR_NONE},
      {u"RGB(30,35)", CLR_NONE},
      {u"RGB(30,35,48", 0x0030231E},  // the closing parenthesis is not tested
      {u"rgb(30,35,48)", 0},
      {u" RGB(30,35,48)", 0},
      {u"RGB(256,0,-1)", 0x00FF0000},
      {u"#FAFAFA", 0x00FAFAFA},
      {u"#ffffff", 0x00FFFFFF},
      {u"#b8b7b7", RGB(0xB7, 0xB7, 0xB8)},
      {u"#0000FF", RGB(0xFF, 0, 0)},
      {u"255", RGB(0xFF, 0, 0)},
      {u"-1", CLR_NONE},
      {u"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSkinColor(c.text), c.colour) << Utf16ToUtf8(c.text);
}

TEST(SkinValues, PairsAndRectangles) {
  struct Case {
    std::u16string text;
    int count;
    RECT rect;
  } cases[] = {
      {u"0,0,10", 3, {0, 0, 10, 0}},
      {u"1, 2,-3,+4", 4, {1, 2, -3, 4}},
      {u"1,2,3,4,5", 4, {1, 2, 3, 4}},
      {u"1 ,2,3,4", 1, {1, 0, 0, 0}},
      {u"1,x,3,4", 1, {1, 0, 0, 0}},
      {u"1,,3,4", 1, {1, 0, 0, 0}},
      {u"x", 0, {0, 0, 0, 0}},
      {u"-12,0,-1,11", 4, {-12, 0, -1, 11}},
  };
  for (const Case& c : cases) {
    // The nines show that edges after the last number read are set to zero.
    RECT r{9, 9, 9, 9};
    EXPECT_EQ(ParseSkinRect(c.text, &r), c.count) << Utf16ToUtf8(c.text);
    EXPECT_EQ(r, c.rect) << Utf16ToUtf8(c.text);
  }
  RECT kept{9, 9, 9, 9};
  EXPECT_EQ(ParseSkinRect(u"", &kept), 0);
  EXPECT_EQ(kept, (RECT{9, 9, 9, 9})) << "an empty text leaves the outputs";

  int x = 5, y = 5;
  EXPECT_EQ(ParseSkinPair(u"960", &x, &y), 1);
  EXPECT_EQ(x, 960);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(ParseSkinPair(u"760,460", &x, &y), 2);
  EXPECT_EQ(y, 460);
  EXPECT_EQ(ParseSkinPair(u"", &x, &y), 0);
  EXPECT_EQ(x, 760);
}

// Field i is shifted left by i and ORed in, not reduced to yes or no: 3 in the last field gives 3
// << 3 = 0x18. Three fields give back the second argument.
TEST(SkinValues, Anchors) {
  EXPECT_EQ(ParseSkinAnchors(u"1,1,0,0", 0), 0x3u);
  EXPECT_EQ(ParseSkinAnchors(u"0,1,1,0", 0), 0x6u);
  EXPECT_EQ(ParseSkinAnchors(u"1,1,1,1", 0), 0xFu);
  EXPECT_EQ(ParseSkinAnchors(u"2,0,0,0", 0), 0x2u);
  EXPECT_EQ(ParseSkinAnchors(u"0,0,0,3", 0), 0x18u);
  EXPECT_EQ(ParseSkinAnchors(u"-1,0,0,0", 0), 0xFFFFFFFFu);
  EXPECT_EQ(ParseSkinAnchors(u"1,1,1", kPlaceFixed), kPlaceFixed);
  EXPECT_EQ(ParseSkinAnchors(u"", 0), 0u);
}

TEST(SkinValues, KeywordsAndFlags) {
  EXPECT_TRUE(SkinKeywordEquals(u"Tri-State", u"tri-state"));
  EXPECT_FALSE(SkinKeywordEquals(u"tri-states", u"tri-state"));
  bool setting = false;
  ParseSkinFlag(u"TRUE", &setting);
  EXPECT_TRUE(setting);
  // Tried while the setting is true, so a false written by mistake would show.
  ParseSkinFlag(u"yes", &setting);
  EXPECT_TRUE(setting) << "neither true nor false leaves the setting";
  ParseSkinFlag(u"False", &setting);
  EXPECT_FALSE(setting);
}

// A negative edge counts back from the far side as size + edge + 1: at width 400, -1 is 400 and
// -11 is 390. Other edges stay as they are, even past the size.
TEST(SkinValues, EdgeOffsetRule) {
  RECT r;
  ASSERT_EQ(ParseSkinRect(u"0,0,-1,-1", &r), 4);
  EXPECT_EQ(ResolveSkinRect(r, 400, 300), (RECT{0, 0, 400, 300}));
  ASSERT_EQ(ParseSkinRect(u"-11,46,-1,-1", &r), 4);
  EXPECT_EQ(ResolveSkinRect(r, 400, 300), (RECT{390, 46, 400, 300}));
  ASSERT_EQ(ParseSkinRect(u"-12,0,-1,11", &r), 4);
  EXPECT_EQ(ResolveSkinRect(r, 135, 20), (RECT{124, 0, 135, 11}));
  EXPECT_EQ(ResolveEdge(0, 50), 0);
  EXPECT_EQ(ResolveEdge(70, 50), 70);
  EXPECT_EQ(ResolveEdge(-2147483647 - 1, -5), -2147483647 - 1) << "saturates instead of overflowing";
}

}  // namespace
