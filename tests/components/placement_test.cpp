/*
 * Runs PlaceRect over a table of cases and checks both the placed rectangle and the reported size.
 * Each case gives the flags, the base size the bound was laid out for, the bound itself and the
 * area to place it in. A separate test covers a bound of four zeros.
 */
#include "components/placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PlacementCase {
  const char* name;
  DWORD flags;
  // The base width and height. Anchored edges move by the difference between the area and this
  // size.
  int bw, bh;
  RECT bound;
  RECT area;
  RECT expected;
  SIZE expectedSize;
};

// Test names show the case's name, not the raw bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, PlacesAsTheRuleSays) {
  const PlacementCase& c = GetParam();
  RECT placed;
  SIZE size;
  EXPECT_TRUE(PlaceRect(c.flags, c.bw, c.bh, c.bound, c.area, &placed, &size));
  EXPECT_EQ(placed, c.expected) << placed.left << "," << placed.top << "," << placed.right << ","
                                << placed.bottom;
  EXPECT_EQ(size, c.expectedSize);
}

// Centring ignores the bound's position: (200 - 40) / 2 = 80, and with 201 the half pixel is
// dropped. For top_right_grows the area is 800 - 760 = 40 wider, so 430 becomes 470; adding the
// left anchor keeps 430 and stretches the right edge instead. Negative edges count from the far
// side: -11 in 400 gives 400 - 11 + 1 = 390. The expected size comes from the base, not the area,
// so a stretched rectangle still reports 330 x 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"centred", 0, 200, 100, {10, 10, 50, 30}, {0, 0, 200, 100},
                      {80, 40, 120, 60}, {40, 20}},
        PlacementCase{"centred_truncates", 0, 201, 100, {10, 10, 50, 30}, {0, 0, 201, 100},
                      {80, 40, 120, 60}, {40, 20}},
        PlacementCase{"client_exact", 0x2F, 300, 200, {0, 0, -1, -1}, {0, 0, 300, 200},
                      {0, 0, 300, 200}, {300, 200}},
        PlacementCase{"client_after_resize", 0x2F, 300, 200, {0, 0, -1, -1}, {0, 0, 450, 260},
                      {0, 0, 450, 260}, {300, 200}},
        PlacementCase{"top_right_grows", 0x6, 760, 460, {430, 93, 760, 118}, {0, 0, 800, 460},
                      {470, 93, 800, 118}, {330, 25}},
        PlacementCase{"left_right_stretches", 0x7, 760, 460, {430, 93, 760, 118},
                      {0, 0, 800, 460}, {430, 93, 800, 118}, {330, 25}},
        PlacementCase{"fixed_resolves_far_edges", 0x10, 100, 100, {-11, 46, -1, -1},
                      {0, 0, 400, 300}, {390, 46, 400, 300}, {10, 54}},
        PlacementCase{"moved_by_area_origin", 0x3, 50, 50, {5, 5, 15, 15}, {20, 30, 70, 80},
                      {25, 35, 35, 45}, {10, 10}},
        PlacementCase{"bottom_anchor_keeps_distance", 0x9, 100, 100, {10, 80, 30, 90},
                      {0, 0, 100, 150}, {10, 130, 30, 140}, {20, 10}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(PlacementTest, FourZerosPlaceNothing) {
  // The outputs start with other values to show that PlaceRect overwrites them even when it
  // returns FALSE: an empty rectangle at the area's corner and a zero size.
  RECT placed{1, 2, 3, 4};
  SIZE size{5, 6};
  EXPECT_FALSE(PlaceRect(0x5, 100, 100, RECT{}, RECT{7, 8, 50, 50}, &placed, &size));
  EXPECT_EQ(placed, (RECT{7, 8, 7, 8}));
  EXPECT_EQ(size, (SIZE{0, 0}));
}

}  // namespace
