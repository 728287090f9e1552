// A long session headless: the game window opened by the login page and
// closed by the game page, round after round. What the process holds comes
// back to where it was after the first rounds: windows, menus, timers and
// hooks, graphics objects and open descriptors exactly, anonymous memory
// within a bound, read after every round, settled: its floor rises by no
// more than a bound a round. The suite runs 100 rounds (a few seconds);
// QVE_SOAK_ROUNDS=1000 is the long form (about a minute).
#include <algorithm>
#include <cstdio>

#include "client_fixture.h"
#include "tests/support/memory_trend.h"
#include "tests/support/process_held.h"

namespace {

constexpr int kWarmUpRounds = 20;
// Allocator slack; a leak of 5 kB a round shows in 100 rounds, of half a
// kilobyte in the long form.
constexpr long kAnonymousGrowthBoundKb = 512;
// A floor rising by more than this a round is a leak of every game window,
// however few rounds add it up.
constexpr double kAnonymousSlopeBoundKbPerRound = 0.5;

TEST_F(ClientTest, GameWindowsOpenedAndClosedAgainAndAgainLeaveNothingBehind) {
  Start();
  const auto round = [&] {
    ASSERT_TRUE(app->openGameWnd(0, 0, u"game", kGameUrl));
    Settle();
    ASSERT_NE(GameEngine(), nullptr);
    const HWND game = launcher->m_gameWnd->GetSafeHwnd();
    // The engine's own close is always cancelled; the window closes itself.
    GameEngine()->PageCloseWindow();
    Settle();
    ASSERT_FALSE(IsWindow(game));
    ASSERT_TRUE(LauncherShownAndEnabled());
  };
  for (int i = 0; i < kWarmUpRounds; ++i) ASSERT_NO_FATAL_FAILURE(round());
  const ProcessHeld start = HeldNow();
  ASSERT_GT(start.userObjects, 0u);
  ASSERT_GT(start.anonymousKb, 0);
  const int rounds = SoakRounds("QVE_SOAK_ROUNDS", 100);
  MemoryTrend memory;
  for (int i = 0; i < rounds; ++i) {
    ASSERT_NO_FATAL_FAILURE(round()) << "round " << i;
    memory.Add(AnonymousKbInUse());
  }
  const ProcessHeld end = HeldNow();
  std::printf("soak: %d rounds; user objects %u -> %u, GDI objects %u -> %u, descriptors %d -> %d, "
              "anonymous memory %ld kB -> %ld kB\n",
              rounds, start.userObjects, end.userObjects, start.gdiObjects, end.gdiObjects, start.descriptors,
              end.descriptors, start.anonymousKb, end.anonymousKb);
  EXPECT_EQ(end.userObjects, start.userObjects);
  EXPECT_EQ(end.gdiObjects, start.gdiObjects);
  EXPECT_EQ(end.descriptors, start.descriptors) << "new: " << UnexplainedDescriptors(start, end);
  EXPECT_LE(end.anonymousKb - start.anonymousKb, kAnonymousGrowthBoundKb);
  std::printf("soak: anonymous memory (kB) by round: %s; settled slope %.2f kB a round\n",
              memory.Listing(std::max(1, rounds / 10)).c_str(), memory.SettledSlopeKbPerRound());
  EXPECT_LE(memory.SettledSlopeKbPerRound(), kAnonymousSlopeBoundKbPerRound) << memory.Listing(1);
}

}  // namespace
