/*
 * Brackets each display test with a watchdog deadline and a comparison of the display before and
 * after. The start hook arms the watchdog and records the mapped windows; the end hook gives
 * processes, windows and grabs time to go, then reports what stayed. The order matters: killing
 * leftover processes first lets their windows and grabs go before those are checked.
 */
#include "tests/e2e/harness/display_hygiene.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/hang_watchdog.h"
#include "tests/e2e/harness/x_session.h"

namespace {

using namespace std::chrono_literals;

// A loaded machine takes a moment to end a program and a moment more for
// the display server to drop its windows; longer than this is a leftover.
constexpr auto kSettle = 10s;

// Polls `done` every 50 ms. The condition is tried before the clock, so it runs at least once even
// with a limit of zero.
template <typename Check>
bool Within(std::chrono::milliseconds limit, Check done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

}  // namespace

void DisplayHygiene::OnTestStart(const ::testing::TestInfo& test) {
  // Armed before the display is opened, so a display that does not answer counts as a hang of this
  // test.
  hang_watchdog::Arm(std::string(test.test_suite_name()) + "." + test.name());
  m_before.clear();
  if (!TestDisplayName()) return;
  if (auto x = XSession::Open()) {
    for (XWindowId w : x->MappedTopLevels()) m_before.insert(w);
  }
}

void DisplayHygiene::OnTestEnd(const ::testing::TestInfo& test) {
  if (TestDisplayName() && !test.result()->Skipped()) {
    hang_watchdog::Waiting wait("the test's programs, windows and grabs to go after it ended");
    CheckProcesses();
    CheckWindows();
    CheckGrabs();
  }
  hang_watchdog::Disarm();
}

void DisplayHygiene::CheckProcesses() {
  if (Within(kSettle, [] { return ProgramsStillRunning().empty(); })) return;
  const std::vector<pid_t> left = ProgramsStillRunning();
  std::ostringstream names;
  for (pid_t pid : left) names << "\n  process " << pid << ": " << CommandLineOf(pid);
  ADD_FAILURE() << "the test left processes running:" << names.str();
  for (pid_t pid : left) kill(pid, SIGKILL);
  // Waits again after the kill, so that CheckWindows does not start while the processes are still
  // dying.
  Within(kSettle, [] { return ProgramsStillRunning().empty(); });
}

void DisplayHygiene::CheckWindows() {
  auto x = XSession::Open();
  if (!x) {
    ADD_FAILURE() << "the display " << *TestDisplayName() << " no longer takes connections";
    return;
  }
  std::vector<XWindowId> left;
  const bool gone = Within(kSettle, [&] {
    // Emptied on each poll, so the report names the windows of the last look, not ones that went
    // meanwhile.
    left.clear();
    for (XWindowId w : x->MappedTopLevels()) {
      if (!m_before.count(w)) left.push_back(w);
    }
    return left.empty();
  });
  if (gone) return;
  std::ostringstream names;
  for (XWindowId w : left) {
    std::string title = x->Property(w, "_NET_WM_NAME");
    if (title.empty()) title = x->Property(w, "WM_NAME");
    const std::vector<unsigned long> pid = x->NumberListProperty(w, "_NET_WM_PID");
    names << "\n  window 0x" << std::hex << w << std::dec << " \"" << title << "\"";
    if (!pid.empty()) names << " of process " << pid.front() << (pid.front() == static_cast<unsigned long>(getpid()) ? " (the test)" : "");
  }
  ADD_FAILURE() << "the test left windows on the display:" << names.str();
}

void DisplayHygiene::CheckGrabs() {
  auto x = XSession::Open();
  // CheckWindows, which runs just before, reports a display it cannot open.
  if (!x) return;
  if (!Within(3s, [&] { return x->PointerGrabFree(); })) ADD_FAILURE() << "the test left the pointer grabbed";
  if (!Within(3s, [&] { return x->KeyboardGrabFree(); })) ADD_FAILURE() << "the test left the keyboard grabbed";
}
