// The harness's own checks, seen from outside: tests that hang or leave
// something behind (tests/e2e/harness_probe) fail by name, say why, and
// leave the display and the machine as they found them.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/x_session.h"

namespace {

using namespace std::chrono_literals;

struct ProbeRun {
  int exitCode = -1;
  std::string output;
};

// One probe test on the test display, its standard output and error together,
// with `timeout` seconds as its ctest timeout.
ProbeRun RunProbe(const std::string& test, int timeout) {
  ProbeRun run;
  auto probe = ChildProcess::Start("sh", {"-c", "exec \"$0\" --gtest_filter=\"HarnessProbe.$1\" 2>&1", QVE_HARNESS_PROBE, test},
                                   {"QVE_TEST_TIMEOUT=" + std::to_string(timeout)});
  if (!probe) return run;
  while (std::optional<std::string> line = probe->WaitForLine("", 60s)) run.output += *line + "\n";
  run.exitCode = probe->Wait(10s);
  return run;
}

// The probe's display test run with no display at all, the display
// switches given in `env` ("NAME=value").
ProbeRun RunProbeWithoutDisplay(const std::vector<std::string>& env) {
  ProbeRun run;
  std::vector<std::string> args{"-u", "QVE_TEST_DISPLAY", "-u", "DISPLAY", "-u", "QVE_TEST_DISPLAY_REQUIRED"};
  args.insert(args.end(), env.begin(), env.end());
  args.insert(args.end(), {QVE_HARNESS_PROBE, "--gtest_filter=HarnessProbe.NeedsTheDisplay"});
  auto probe = ChildProcess::Start("env", args);
  if (!probe) return run;
  while (std::optional<std::string> line = probe->WaitForLine("", 60s)) run.output += *line + "\n";
  run.exitCode = probe->Wait(10s);
  return run;
}

bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Without a display a display test skips, unless the run requires one (CI
// does): then a display set-up gone wrong fails rather than passes as skips.
TEST(DisplayHarnessTest, WithoutADisplayATestSkipsUnlessTheRunRequiresOne) {
  QVE_REQUIRE_TEST_DISPLAY();  // for ChildProcess, which starts programs on it
  const struct {
    std::vector<std::string> env;
    int exitCode;
    const char* said;
  } cases[] = {
      {{}, 0, "[  SKIPPED ] HarnessProbe.NeedsTheDisplay"},
      {{"QVE_TEST_DISPLAY_REQUIRED=0"}, 0, "[  SKIPPED ] HarnessProbe.NeedsTheDisplay"},
      {{"QVE_TEST_DISPLAY_REQUIRED=1"}, 1, "[  FAILED  ] HarnessProbe.NeedsTheDisplay"},
      {{"QVE_TEST_DISPLAY_REQUIRED=1", "QVE_TEST_DISPLAY="}, 1, "[  FAILED  ] HarnessProbe.NeedsTheDisplay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.empty() ? std::string("no switch") : c.env.back());
    const ProbeRun run = RunProbeWithoutDisplay(c.env);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
}

TEST(DisplayHarnessTest, AHangingTestIsStoppedWithWhatItWaitsForAndEveryStack) {
  QVE_REQUIRE_TEST_DISPLAY();
  const auto started = std::chrono::steady_clock::now();
  const ProbeRun run = RunProbe("WaitsForALineThatNeverComes", 8);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_NE(run.exitCode, 0);
  // Stopped at two thirds of its time; reading the stacks takes seconds.
  EXPECT_LT(took, 60s);
  EXPECT_NE(run.output.find("HarnessProbe.WaitsForALineThatNeverComes hangs"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("waiting for: a line \"never said...\" from sleep"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("screenshot "), std::string::npos) << run.output;
  // The test's own thread, where it waits, and the program it started.
  EXPECT_NE(run.output.find("ChildProcess::WaitForLine"), std::string::npos) << run.output;
  std::smatch sleeper;
  ASSERT_TRUE(std::regex_search(run.output, sleeper, std::regex("--- stacks of process ([0-9]+): sleep 600")))
      << run.output;
  const pid_t pid = std::stoi(sleeper[1]);
  EXPECT_TRUE(XSession::Open()->WaitFor([&] { return Ended(pid); }, 10s)) << "the hung test's program still runs";
  EXPECT_NE(run.output.find("[  FAILED  ] HarnessProbe.WaitsForALineThatNeverComes (stopped by the hang watchdog)"),
            std::string::npos);
}

TEST(DisplayHarnessTest, WhatATestLeavesBehindFailsItByName) {
  QVE_REQUIRE_TEST_DISPLAY();
  const struct {
    const char* test;
    const char* said;
  } cases[] = {
      {"LeavesAProgramRunning", "the test left processes running:\n  process "},
      {"LeavesAWindowOnTheDisplay", "the test left windows on the display:\n  window 0x"},
      {"LeavesThePointerGrabbed", "the test left the pointer grabbed"},
  };
  std::string leftProgram;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    const ProbeRun run = RunProbe(c.test, 120);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::string("[  FAILED  ] HarnessProbe.") + c.test), std::string::npos) << run.output;
    std::smatch left;
    if (std::regex_search(run.output, left, std::regex("left processes running:\n  process ([0-9]+)"))) {
      leftProgram = left[1];
    }
  }
  // The program left running was ended by the probe's check (this one, by
  // its number: another run of the suite may run the same probe meanwhile).
  ASSERT_FALSE(leftProgram.empty());
  const pid_t pid = std::stoi(leftProgram);
  EXPECT_TRUE(XSession::Open()->WaitFor([&] { return Ended(pid); }, 10s)) << "process " << pid << " still runs";
}

}  // namespace
