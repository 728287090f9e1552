#include <gtest/gtest.h>

#include "frame/nc_hit_test.h"
#include "platform/window/messages.h"

namespace {

// The sizable example window: skin border 1 on every side, radius 0,
// resize-border thickness 6 x 6, caption 35, client 400 x 300.
NcHitInput Example(int x, int y) {
  NcHitInput in;
  in.point = POINT{x, y};
  in.client = SIZE{400, 300};
  in.skinBorder = true;
  in.borderWidths = RECT{1, 1, 1, 1};
  in.borderRadius = 0;
  in.resizeThick = SIZE{6, 6};
  in.sizable = true;
  in.componentHit = false;
  in.captionHeight = 35;
  return in;
}

TEST(NcHitTestTest, ExampleWindowCodes) {
  struct Case {
    int x, y;
    int code;
  };
  // Corners reach further in than sides: 3, 3 is a corner while 3, 100 is already client. The
  // caption ends at 1 + 35 = 36 inclusive.
  const Case cases[] = {
      {3, 3, HTTOPLEFT},      {1, 100, HTLEFT},       {3, 100, HTCLIENT},
      {100, 3, HTCAPTION},    {100, 36, HTCAPTION},   {100, 37, HTCLIENT},
      {397, 3, HTTOPRIGHT},   {3, 297, HTBOTTOMLEFT}, {397, 297, HTBOTTOMRIGHT},
      {399, 100, HTRIGHT},    {100, 299, HTBOTTOM},   {100, 0, HTTOP},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NcHitTestCode(Example(c.x, c.y)), c.code) << c.x << "," << c.y;
  }
}

// Each zone measured from the window's outermost pixel inward (along the
// diagonal for the corners): every edge answers over the border width plus
// its outermost pixel, every corner over the resize thickness plus it.
TEST(NcHitTestTest, EveryEdgeAndCornerHasTheSameDepth) {
  struct Zone {
    const char* name;
    int code;
    POINT outermost;
    POINT inward;
    int depth;
  };
  const Zone zones[] = {
      {"left", HTLEFT, {0, 150}, {1, 0}, 2},
      {"right", HTRIGHT, {399, 150}, {-1, 0}, 2},
      {"top", HTTOP, {200, 0}, {0, 1}, 2},
      {"bottom", HTBOTTOM, {200, 299}, {0, -1}, 2},
      {"top-left", HTTOPLEFT, {0, 0}, {1, 1}, 7},
      {"top-right", HTTOPRIGHT, {399, 0}, {-1, 1}, 7},
      {"bottom-left", HTBOTTOMLEFT, {0, 299}, {1, -1}, 7},
      {"bottom-right", HTBOTTOMRIGHT, {399, 299}, {-1, -1}, 7},
  };
  for (const Zone& z : zones) {
    int depth = 0;
    while (depth < 50 && NcHitTestCode(Example(z.outermost.x + z.inward.x * depth,
                                               z.outermost.y + z.inward.y * depth)) == z.code) {
      ++depth;
    }
    EXPECT_EQ(depth, z.depth) << z.name;
  }
}

TEST(NcHitTestTest, WithoutAThickFrameEdgesAreBordersAndButtonsAreClient) {
  NcHitInput in = Example(1, 100);
  in.sizable = false;
  EXPECT_EQ(NcHitTestCode(in), HTBORDER);
  in.point = POINT{3, 3};
  EXPECT_EQ(NcHitTestCode(in), HTBORDER);
  // Without resize zones a component wins even at the corner.
  in.componentHit = true;
  EXPECT_EQ(NcHitTestCode(in), HTCLIENT);
}

TEST(NcHitTestTest, ComponentsAndCaptionHeight) {
  NcHitInput in = Example(100, 10);
  in.componentHit = true;
  EXPECT_EQ(NcHitTestCode(in), HTCLIENT);
  in.point = POINT{0, 10};
  EXPECT_EQ(NcHitTestCode(in), HTLEFT) << "resize zones win over components";
  in = Example(100, 10);
  in.captionHeight = 0;
  EXPECT_EQ(NcHitTestCode(in), HTCLIENT);
  // The corners are at least as large as the border radius.
  in = Example(10, 10);
  // The point 10, 10 is outside the 6 x 6 corner but inside one of 12.
  in.borderRadius = 12;
  EXPECT_EQ(NcHitTestCode(in), HTTOPLEFT);
}

TEST(NcHitTestTest, WithoutASkinBorderOnlyTheCaptionCounts) {
  NcHitInput in = Example(0, 0);
  in.skinBorder = false;
  EXPECT_EQ(NcHitTestCode(in), HTCAPTION);
  in.point = POINT{100, 35};
  EXPECT_EQ(NcHitTestCode(in), HTCAPTION);
  // With no border to add, the caption ends one pixel earlier, at 35.
  in.point = POINT{100, 36};
  EXPECT_EQ(NcHitTestCode(in), HTCLIENT);
  in.point = POINT{100, 10};
  in.componentHit = true;
  EXPECT_EQ(NcHitTestCode(in), HTCLIENT);
}

}  // namespace
