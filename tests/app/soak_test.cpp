// A long session headless: the game window opened by the login page and
// closed by the game page, round after round. What the process holds comes
// back to where it was after the first rounds: windows, menus, timers and
// hooks, graphics objects and open descriptors exactly, anonymous memory
// within a bound. The suite runs 100 rounds (a few seconds);
// QVE_SOAK_ROUNDS=1000 is the long form (about a minute).
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "client_fixture.h"
#include "platform/gui_resources.h"
#include "platform/process_memory.h"

namespace {

constexpr int kWarmUpRounds = 20;
// Allocator slack; a leak of 5 kB a round shows in 100 rounds, of half a
// kilobyte in the long form.
constexpr long kAnonymousGrowthBoundKb = 512;

struct Held {
  DWORD userObjects = 0;
  DWORD gdiObjects = 0;
  int descriptors = 0;
  long anonymousKb = 0;
};

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

long AnonymousKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return -1;
}

Held Now() {
  // Freed heap pages go back first, so the figure is what is in use.
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
  return Held{GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
              OpenDescriptors(), AnonymousKb()};
}

int Rounds() {
  const char* text = std::getenv("QVE_SOAK_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 100;
}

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
  const Held start = Now();
  ASSERT_GT(start.userObjects, 0u);
  ASSERT_GT(start.anonymousKb, 0);
  const int rounds = Rounds();
  for (int i = 0; i < rounds; ++i) ASSERT_NO_FATAL_FAILURE(round()) << "round " << i;
  const Held end = Now();
  std::printf("soak: %d rounds; user objects %u -> %u, GDI objects %u -> %u, descriptors %d -> %d, "
              "anonymous memory %ld kB -> %ld kB\n",
              rounds, start.userObjects, end.userObjects, start.gdiObjects, end.gdiObjects, start.descriptors,
              end.descriptors, start.anonymousKb, end.anonymousKb);
  EXPECT_EQ(end.userObjects, start.userObjects);
  EXPECT_EQ(end.gdiObjects, start.gdiObjects);
  EXPECT_EQ(end.descriptors, start.descriptors);
  EXPECT_LE(end.anonymousKb - start.anonymousKb, kAnonymousGrowthBoundKb);
}

}  // namespace
