// Game windows opened and closed in quick succession, as a page can make
// them: the login page opens one every 1.2 s and each game page closes its
// window half a second after it loaded. Under a window manager the windows
// vanish while the program still asks the X server about them; the client
// lives through every round, holds no more page processes and hardly more
// descriptors at the end than after the first rounds, its memory settles
// instead of rising round after round (judged in long sessions), and it
// exits 0. QVE_CYCLE_ROUNDS sets the number of rounds (default 30; the long
// form 1000, about 20 minutes).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/cycle_pages.h"
#include "tests/e2e/harness/demo_platform.h"
#include "tests/e2e/harness/x_session.h"
#include "tests/support/memory_trend.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr POINT kLauncherClose{744, 67};

constexpr int kDescriptorSlack = 8;
// What the client's unique set may still gain a round once it settled. The
// engine keeps about 20 kB of every view it built, which no program gets
// back (the WebKit soak measures it against bare views); a floor rising by
// more than this is a leak of ours on top, in every game window.
constexpr double kMemoryBoundKbPerRound = 32;
// The rounds before memory is read: the first windows fill the engine's
// and the toolkit's caches.
constexpr int kMemoryWarmUpRounds = 5;
// What those caches may still add while they settle, over the rounds read.
constexpr double kSettlingKb = 4 * 1024;
// The fewest rounds whose memory trend is judged. The client's unique set
// swings by megabytes from one reading to the next on a loaded machine, so
// the suite's 30 rounds cannot tell a leak from that scatter; the long form
// (QVE_CYCLE_ROUNDS=1000) tells one of a few kB a round.
constexpr int kRoundsToJudgeMemory = 200;

int OpenDescriptors(pid_t pid) {
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count;
}

int Rounds() {
  const char* text = std::getenv("QVE_CYCLE_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 30;
}

TEST(OpenCloseCycleTest, TheClientLivesThroughGameWindowsOpenedAndClosedByPagesAndExitsZero) {
  QVE_REQUIRE_TEST_DISPLAY();
  std::unique_ptr<XSession> x = XSession::Open();
  ASSERT_TRUE(x);
  const int rounds = Rounds();
  const TempDir dir;
  WriteCyclePages(dir, rounds);
  const TempDir home;
  DemoPlatform demo = StartDemoPlatform(QVE_DEMO_PLATFORM, {"--www", dir.path()});
  ASSERT_FALSE(demo.port.empty()) << "the demo platform did not start";
  auto client = ChildProcess::Start(
      QVE_CLIENT, {},
      {demo.ClientEnvironment(), "XDG_DATA_HOME=" + home.File("data"), "XDG_CACHE_HOME=" + home.File("cache")});
  ASSERT_TRUE(client);

  // What the client holds once its first game window came and went: its
  // page processes and open descriptors.
  std::size_t pageProcesses = 0;
  int descriptors = 0;
  // The client's memory as each round's game page is asked for: every
  // reading at the same moment of a round.
  MemoryTrend memory;
  for (int round = 1; round <= rounds; ++round) {
    if (round == 3) {
      pageProcesses = ChildrenOf(client->Pid(), "WebKitWebProces").size();
      descriptors = OpenDescriptors(client->Pid());
    }
    std::optional<std::string> line = demo.process->WaitForLine("GET 127.0.0.1/", 20s);
    while (line && line->rfind("GET 127.0.0.1/xhyz/game/", 0) != 0) {
      ASSERT_EQ(line->find("/api/refused"), std::string::npos) << "round " << round << " was refused";
      line = demo.process->WaitForLine("GET 127.0.0.1/", 20s);
    }
    ASSERT_TRUE(line) << "round " << round << " never opened; the client is "
                      << (client->Running() ? "running" : "gone");
    if (round > kMemoryWarmUpRounds) memory.Add(UniqueSetKb(client->Pid()));
  }
  // After the last round the game window is gone and the launcher back.
  std::optional<XWindowId> launcher = x->WaitForTitle("星海远征", 20s);
  ASSERT_TRUE(launcher) << "no launcher after the last round";
  EXPECT_TRUE(x->WaitFor([&] { return x->FindByTitle(kCycleGameTitle).empty(); }, 20s));
  ASSERT_TRUE(client->Running());
  std::printf("cycle: %d rounds; page processes %zu -> %zu, descriptors %d -> %d\n", rounds, pageProcesses,
              ChildrenOf(client->Pid(), "WebKitWebProces").size(), descriptors, OpenDescriptors(client->Pid()));
  const double slope = memory.SettledSlopeKbPerRound();
  // The client's unique set scatters by a megabyte from one reading to the
  // next (the toolkit's and the engine's passing buffers), and its caches
  // settle for a while: a session is judged within what it can tell.
  const double allowance =
      memory.SlopeAllowanceKbPerRound() + kSettlingKb / static_cast<double>(std::max<std::size_t>(memory.Size(), 1));
  std::printf("cycle: unique set (kB) by reading, from round %d: %s; settled slope %.2f kB a round, "
              "%.2f of it within the readings' scatter and the caches' settling\n",
              kMemoryWarmUpRounds + 1, memory.Listing(std::max(1, rounds / 20)).c_str(), slope, allowance);
  if (rounds >= kRoundsToJudgeMemory) {
    EXPECT_LE(slope, kMemoryBoundKbPerRound + allowance) << "the client's memory keeps rising: " << memory.Listing(1);
  }
  // No page process is left behind, and no descriptor beyond a few the
  // browser keeps for a while.
  EXPECT_TRUE(x->WaitFor(
      [&] { return ChildrenOf(client->Pid(), "WebKitWebProces").size() <= pageProcesses; }, 20s))
      << ChildrenOf(client->Pid(), "WebKitWebProces").size() << " page processes, " << pageProcesses << " at the start";
  EXPECT_LE(OpenDescriptors(client->Pid()), descriptors + kDescriptorSlack)
      << "descriptors at the start: " << descriptors;

  const RECT r = x->Geometry(*launcher).value_or(RECT{});
  ASSERT_TRUE(RunXdotool({"mousemove", std::to_string(r.left + kLauncherClose.x),
                          std::to_string(r.top + kLauncherClose.y), "click", "1"}));
  std::optional<int> exitCode = client->WaitForExit(15s);
  ASSERT_TRUE(exitCode) << "the client is still running";
  EXPECT_EQ(*exitCode, 0);
}

}  // namespace
