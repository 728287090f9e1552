// The soaks' judge of a memory trend: a floor that keeps rising is told
// from one that settles after its first rounds, whatever a single reading
// does.
#include "tests/support/memory_trend.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TrendCase {
  const char* name;
  std::function<long(int)> kbAtRound;
  double low;
  double high;
};

TEST(MemoryTrendTest, TheSlopeOfTheLaterRoundsIsWhatRisesForGood) {
  const TrendCase cases[] = {
      {"flat with jitter", [](int r) { return 30000L + (r * 7919 % 13) - 6; }, -1, 1},
      {"a leak of 21 kB a round", [](int r) { return 30000L + 21L * r; }, 20.9, 21.1},
      {"a leak under jitter", [](int r) { return 30000L + 3L * r + (r * 7919 % 41) - 20; }, 2, 4},
      {"caches that fill and settle", [](int r) { return 30000L + 40L * std::min(r, 40); }, -0.1, 0.1},
      {"one spike late", [](int r) { return r == 90 ? 90000L : 30000L; }, -0.1, 0.1},
      {"a floor that falls", [](int r) { return 60000L - 10L * r; }, -10.1, -9.9},
  };
  for (const TrendCase& c : cases) {
    MemoryTrend trend;
    for (int round = 0; round < 100; ++round) trend.Add(c.kbAtRound(round));
    const double slope = trend.SettledSlopeKbPerRound();
    EXPECT_GE(slope, c.low) << c.name;
    EXPECT_LE(slope, c.high) << c.name;
  }
}

// What scatter alone can make of a slope: nothing for exact readings, a
// little for a long noisy session, more for a short one; a leak well above
// the bound still shows through the scatter of a short session.
TEST(MemoryTrendTest, TheAllowanceForScatterShrinksWithLongerSessions) {
  const auto trend = [](int rounds, long leak, long scatter) {
    MemoryTrend t;
    for (int r = 0; r < rounds; ++r) t.Add(45000L + leak * r + (r * 7919 % 7 - 3) * scatter / 3);
    return t;
  };
  EXPECT_EQ(trend(30, 21, 0).SlopeAllowanceKbPerRound(), 0);
  const double shortSession = trend(25, 0, 700).SlopeAllowanceKbPerRound();
  const double longSession = trend(1000, 0, 700).SlopeAllowanceKbPerRound();
  EXPECT_GT(shortSession, 20 * longSession);
  EXPECT_LT(longSession, 1);
  // The soak's bound is 32 kB a round: a leak of 300 stands out of the
  // same scatter in 25 readings.
  const MemoryTrend leaking = trend(25, 300, 700);
  EXPECT_GT(leaking.SettledSlopeKbPerRound() - leaking.SlopeAllowanceKbPerRound(), 32);
}

TEST(MemoryTrendTest, TooFewSamplesShowNoSlope) {
  MemoryTrend trend;
  for (long kb : {100L, 200L, 300L}) trend.Add(kb);
  EXPECT_EQ(trend.SettledSlopeKbPerRound(), 0);
  trend.Add(400);
  EXPECT_DOUBLE_EQ(trend.SettledSlopeKbPerRound(), 100);
}

TEST(MemoryTrendTest, TheListingNamesEveryStepthRoundAndTheLast) {
  MemoryTrend trend;
  for (long kb = 1; kb <= 7; ++kb) trend.Add(kb * 10);
  EXPECT_EQ(trend.Listing(3), "1: 10, 4: 40, 7: 70");
  trend.Add(80);
  EXPECT_EQ(trend.Listing(3), "1: 10, 4: 40, 7: 70, 8: 80");
}

}  // namespace
