/*
 * Pins down the region calls by probing single pixels with PtInRegion and comparing bounding boxes
 * and complexity codes. Rounded, combined, plain and polygon regions are tested as raw handles
 * held by a small scoped owner, and the last test repeats the essentials through CRgn and its
 * handle map. Right and bottom edges are exclusive throughout, which is why the probes sit one
 * pixel to either side of an edge.
 */
#include <gtest/gtest.h>

#include "platform/gdi/region.h"

namespace {

// Owns one handle and deletes it when the scope ends, even after a failed ASSERT. The implicit
// conversion lets it stand wherever an HRGN is expected. Keep one owner per handle, as each
// destructor deletes what it holds.
struct Region {
  explicit Region(HRGN h) : handle(h) {}
  ~Region() { DeleteObject(handle); }
  operator HRGN() const { return handle; }
  HRGN handle;
};

TEST(RoundRectRegion, CornersAreCutAndEdgesKept) {
  // The rounded part of a corner region over 0,0,99,49 with radius 16.
  Region r(CreateRoundRectRgn(0, 0, 100, 50, 16, 16));
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 99, 49}));
  // 98 and 48 are the last column and row of the 99 x 49 box. The 16 x 16 ellipse curves over 8
  // pixels at each corner, so {2, 1} is still cut off while {8, 0} below is kept.
  for (POINT corner : {POINT{0, 0}, POINT{98, 0}, POINT{0, 48}, POINT{98, 48}, POINT{2, 1}}) {
    EXPECT_FALSE(PtInRegion(r, corner.x, corner.y)) << corner.x << "," << corner.y;
  }
  for (POINT edge : {POINT{49, 0}, POINT{0, 24}, POINT{98, 24}, POINT{49, 48}, POINT{8, 0},
                     POINT{0, 8}, POINT{49, 24}}) {
    EXPECT_TRUE(PtInRegion(r, edge.x, edge.y)) << edge.x << "," << edge.y;
  }
  EXPECT_FALSE(PtInRegion(r, 99, 24));
  EXPECT_FALSE(PtInRegion(r, 49, 49));
}

TEST(RoundRectRegion, FourCornersAreMirrorImages) {
  for (int radius : {3, 6, 8, 11, 16, 30}) {
    // The box ends one short of the arguments, so it covers x 10 to 69 and y 20 to 59. Hence 79 -
    // x swaps 10 with 69, and 79 - y swaps 20 with 59.
    Region r(CreateRoundRectRgn(10, 20, 71, 61, radius, radius));
    for (int y = 20; y < 60; ++y) {
      for (int x = 10; x < 70; ++x) {
        bool in = PtInRegion(r, x, y);
        ASSERT_EQ(in, static_cast<bool>(PtInRegion(r, 79 - x, y))) << radius << ": " << x << "," << y;
        ASSERT_EQ(in, static_cast<bool>(PtInRegion(r, x, 79 - y))) << radius << ": " << x << "," << y;
      }
    }
  }
}

TEST(RoundRectRegion, TinyCornersGiveTheShortenedRectangle) {
  // A 1 x 1 ellipse cuts no pixel, so only the shortening from 11 to 10 is left.
  Region round(CreateRoundRectRgn(0, 0, 11, 11, 1, 1));
  Region rect(CreateRectRgn(0, 0, 10, 10));
  EXPECT_TRUE(EqualRgn(round, rect));
}

TEST(CombineRgn, ModesTable) {
  struct Case {
    int mode;
    int type;
    bool inA, inBoth, inB;
  };
  // A is 0..10 and B is 5..15 on both axes, probed at 2 (A alone), 7 (both) and 12 (B alone). The
  // overlap is one square, hence simple, while DIFF leaves an L shape. COPY takes A and ignores B.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, false, true, false},
      {RGN_OR, COMPLEXREGION, true, true, true},
      {RGN_XOR, COMPLEXREGION, true, false, true},
      {RGN_DIFF, COMPLEXREGION, true, false, false},
      {RGN_COPY, SIMPLEREGION, true, true, false},
  };
  for (const Case& c : cases) {
    Region a(CreateRectRgn(0, 0, 10, 10));
    Region b(CreateRectRgn(5, 5, 15, 15));
    // CombineRgn writes into an existing region, so an empty one has to be made first.
    Region dest(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(CombineRgn(dest, a, b, c.mode), c.type) << c.mode;
    EXPECT_EQ(static_cast<bool>(PtInRegion(dest, 2, 2)), c.inA) << c.mode;
    EXPECT_EQ(static_cast<bool>(PtInRegion(dest, 7, 7)), c.inBoth) << c.mode;
    EXPECT_EQ(static_cast<bool>(PtInRegion(dest, 12, 12)), c.inB) << c.mode;
  }
}

TEST(CombineRgn, DestinationMayBeASource) {
  Region a(CreateRectRgn(0, 0, 10, 10));
  Region b(CreateRectRgn(0, 5, 10, 10));
  EXPECT_EQ(CombineRgn(a, a, b, RGN_DIFF), SIMPLEREGION);
  RECT box;
  GetRgnBox(a, &box);
  EXPECT_EQ(box, (RECT{0, 0, 10, 5}));
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_AND), RGN_ERROR);
}

TEST(Region, OffsetBoxEqualityAndEmptiness) {
  Region r(CreateRectRgn(0, 0, 10, 10));
  EXPECT_EQ(OffsetRgn(r, 5, -5), SIMPLEREGION);
  Region moved(CreateRectRgn(5, -5, 15, 5));
  EXPECT_TRUE(EqualRgn(r, moved));
  EXPECT_TRUE(PtInRegion(r, 14, 4));
  EXPECT_FALSE(PtInRegion(r, 15, 4));
  RECT inside{6, 0, 8, 2};
  RECT outside{20, 20, 30, 30};
  EXPECT_TRUE(RectInRegion(r, &inside));
  EXPECT_FALSE(RectInRegion(r, &outside));

  Region empty(CreateRectRgn(3, 3, 3, 8));
  // Filled with ones so that the zeros expected below must have been written by GetRgnBox.
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  EXPECT_EQ(box, RECT{});
  // The corners come in reversed and are put in order, 8,8,2,2 becoming 2,2,8,8.
  EXPECT_TRUE(SetRectRgn(empty, 8, 8, 2, 2));
  GetRgnBox(empty, &box);
  EXPECT_EQ(box, (RECT{2, 2, 8, 8}));
}

TEST(PolygonRegion, TabOutline) {
  // A tab 100 x 20 with slanted sides 10 wide.
  const POINT tab[] = {{0, 20}, {5, 10}, {10, 0}, {90, 0}, {95, 10}, {100, 20}};
  // At y = 19 the left side is at x = 0.5, so pixel 1 is inside. At y = 1 it is at 9.5, so pixel 1
  // is outside.
  Region r(CreatePolygonRgn(tab, 6, ALTERNATE));
  EXPECT_TRUE(PtInRegion(r, 50, 10));
  EXPECT_TRUE(PtInRegion(r, 1, 19));
  EXPECT_TRUE(PtInRegion(r, 98, 19));
  EXPECT_FALSE(PtInRegion(r, 1, 1));
  EXPECT_FALSE(PtInRegion(r, 98, 1));
  EXPECT_FALSE(PtInRegion(r, 50, 20));
  const POINT line[] = {{0, 0}, {10, 10}};
  Region degenerate(CreatePolygonRgn(line, 2, ALTERNATE));
  RECT box;
  EXPECT_EQ(GetRgnBox(degenerate, &box), NULLREGION);
}

TEST(CRgn, WrapsHandles) {
  CRgn a;
  ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
  EXPECT_EQ(CRgn::FromHandle(a), &a);
  CRgn b;
  b.CreateRoundRectRgn(0, 0, 11, 11, 4, 4);
  CRgn c;
  c.CreateRectRgn(0, 0, 0, 0);
  // Taking the rounded square from the plain one leaves just the corner pixels, so (0, 0) stays
  // and the centre goes.
  EXPECT_EQ(c.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
  EXPECT_TRUE(c.PtInRegion(0, 0));
  EXPECT_FALSE(c.PtInRegion(5, 5));
  CRgn copy;
  copy.CreateRectRgn(0, 0, 0, 0);
  copy.CopyRgn(&c);
  EXPECT_TRUE(copy.EqualRgn(&c));
  // After Detach the object no longer owns the handle, so the test has to delete it itself below.
  HRGN h = static_cast<HRGN>(a.Detach());
  EXPECT_EQ(a.GetSafeHandle(), nullptr);
  // A handle no object holds gets a wrapper of its own.
  CRgn* wrapper = CRgn::FromHandle(h);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(static_cast<HRGN>(*wrapper), h);
  EXPECT_TRUE(DeleteObject(h));
  EXPECT_FALSE(PtInRegion(h, 1, 1));
}

}  // namespace
