/*
 * Watches the running test from a detached thread and, past its deadline, prints a report and ends
 * the process. Arm and Disarm set and clear the deadline in one shared, mutex-guarded state, and
 * wake the thread through its condition variable. The test's thread keeps that state's list of
 * named waits and log files up to date, so the report can say what was going on. Start must run
 * once before the first Arm, as it sets the budget that Arm reads.
 */
#include "tests/e2e/harness/hang_watchdog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "tests/e2e/harness/child_process.h"
#include "tests/e2e/harness/x_session.h"

extern char** environ;

namespace hang_watchdog {
namespace {

using Clock = std::chrono::steady_clock;

// Guarded by `mutex`, apart from the budget, which Start sets before the watching thread exists.
// No deadline means that no test is being watched.
struct State {
  std::mutex mutex;
  std::condition_variable changed;
  std::string test;
  std::optional<Clock::time_point> deadline;
  std::vector<std::string> waits;
  // The wait that ended last, named when the test hangs between waits.
  std::vector<std::string> lastEnded;
  std::vector<std::string> files;
  std::chrono::seconds budget{120};
};

State& Shared() {
  static State* state = new State;  // outlives every thread that uses it
  return *state;
}

// Runs a program with stdout and stderr both going to `output`; stdout is opened first because
// stderr is then made a copy of it. Returns -1 when the start fails.
pid_t Spawn(const std::vector<std::string>& args, const std::string& output) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The stacks of every thread of each process, read side by side (gdb
// takes seconds on a process with WebKit's many libraries), each bounded.
void PrintStacks(const std::vector<int>& pids) {
  char pattern[] = "/tmp/qve-hang-stacks-XXXXXX";
  if (!mkdtemp(pattern)) return;
  const std::string dir = pattern;
  // The readers are started together and waited for afterwards, so several processes take about 25
  // s at worst, not 25 s apiece.
  std::vector<std::pair<int, pid_t>> readers;
  for (int pid : pids) {
    const std::string out = dir + "/" + std::to_string(pid);
    readers.emplace_back(pid, Spawn({"timeout", "-s", "KILL", "25", "gdb", "-p", std::to_string(pid), "-batch", "-nx",
                                     "-ex", "set pagination off", "-ex", "thread apply all bt"},
                                    out));
  }
  for (auto& [pid, reader] : readers) {
    // A failed start left -1 here, which waitpid would take to mean any child.
    if (reader > 0) waitpid(reader, nullptr, 0);
    std::fprintf(stderr, "\n--- stacks of process %d: %s\n", pid, CommandLineOf(pid).c_str());
    std::ifstream file(dir + "/" + std::to_string(pid));
    for (std::string line; std::getline(file, line);) {
      // gdb's chatter about each thread and library it meets.
      if (line.rfind("[New LWP", 0) == 0 || line.rfind("warning:", 0) == 0) continue;
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::remove((dir + "/" + std::to_string(pid)).c_str());
  }
  rmdir(dir.c_str());
}

// A screenshot of the whole display, unless the display itself does not
// answer within a few seconds (a client holding the server).
void SaveScreenshot(const std::string& test) {
  std::string name = "hang_" + test;
  for (char& c : name) {
    if (c == '/' || c == '.') c = '_';
  }
  // Shared with the detached thread, which may still be stuck on the display after this function
  // has given up; its late set_value then still finds a live promise.
  auto done = std::make_shared<std::promise<std::string>>();
  std::future<std::string> result = done->get_future();
  std::thread([done, name] {
    std::string said = "the display could not be opened";
    if (auto x = XSession::Open()) {
      const PixelImage screen = x->CaptureScreen(x->ScreenArea());
      said = SavePng(screen, ScreenshotPath(name)) ? "screenshot " + ScreenshotPath(name) : "no screenshot taken";
    }
    done->set_value(said);
  }).detach();
  if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
    std::fprintf(stderr, "%s\n", result.get().c_str());
  } else {
    std::fprintf(stderr, "no screenshot: the display did not answer within 5 s\n");
  }
}

// Copies the chosen list under the lock, so that the slow printing happens without holding it.
std::vector<std::string> Snapshot(std::vector<std::string> State::*list) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.*list;
}

// Reports in order of cost: the names and logs come before the stacks, which may take long. The
// children are killed after their stacks are read, since a dead process has none to show.
[[noreturn]] void Fire(const std::string& test, std::chrono::seconds budget) {
  std::fflush(stdout);
  std::fprintf(stderr, "\n=== %s hangs: still running after %lld s of its %lld s\n", test.c_str(),
               static_cast<long long>(budget.count() * 2 / 3), static_cast<long long>(budget.count()));
  SaveScreenshot(test);
  const std::vector<std::string> waits = Snapshot(&State::waits);
  if (waits.empty()) {
    std::fprintf(stderr, "it waits for nothing the harness names (its stack below says where it is)\n");
    for (const std::string& last : Snapshot(&State::lastEnded)) std::fprintf(stderr, "its last wait: %s\n", last.c_str());
  }
  for (const std::string& wait : waits) std::fprintf(stderr, "waiting for: %s\n", wait.c_str());
  for (const std::string& file : Snapshot(&State::files)) {
    std::fprintf(stderr, "\n--- last lines of %s\n", file.c_str());
    PrintTail(file, 80);
  }
  std::vector<int> pids{getpid()};
  for (int pid : Descendants(getpid())) pids.push_back(pid);
  PrintStacks(pids);
  // Starts at 1 because the first entry is this process, which still has to print the failure.
  for (size_t i = 1; i < pids.size(); ++i) kill(pids[i], SIGKILL);
  std::fprintf(stderr, "[  FAILED  ] %s (stopped by the hang watchdog)\n", test.c_str());
  std::fflush(stderr);
  // Skips destructors and exit handlers, which could block on whatever the test hangs on.
  std::_Exit(1);
}

void Watch() {
  State& s = Shared();
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    if (!s.deadline) {
      s.changed.wait(lock);
      continue;
    }
    const Clock::time_point deadline = *s.deadline;
    // The test may end, or the next one be armed, just as the wait times out. Comparing with the
    // deadline this wait began with keeps the watchdog from stopping a test that is within its
    // time.
    if (s.changed.wait_until(lock, deadline) == std::cv_status::timeout && s.deadline == deadline) {
      // Let go first: the test's thread shows where it waits, not this lock.
      const std::string test = s.test;
      lock.unlock();
      Fire(test, s.budget);
    }
  }
}

}  // namespace

void Start() {
  State& s = Shared();
  if (const char* seconds = std::getenv("QVE_TEST_TIMEOUT")) {
    const long value = std::strtol(seconds, nullptr, 10);
    if (value > 0) s.budget = std::chrono::seconds(value);
  }
  std::thread(Watch).detach();
}

void Arm(const std::string& name) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.test = name;
  s.waits.clear();
  s.lastEnded.clear();
  // With the default budget of 120 s the watchdog acts after 80 s, which leaves 40 s for the
  // report.
  s.deadline = Clock::now() + s.budget * 2 / 3;
  s.changed.notify_all();
}

void Disarm() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.deadline.reset();
  s.files.clear();
  s.changed.notify_all();
}

void PushWait(const std::string& what) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.waits.push_back(what);
}

void PopWait() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Arm empties the list, so a wait begun before it may end with nothing left to pop.
  if (s.waits.empty()) return;
  s.lastEnded = {s.waits.back()};
  s.waits.pop_back();
}

void ShowOnHang(const std::string& path) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.files.push_back(path);
}

void ForgetFile(const std::string& path) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Removes each entry equal to `path`, so a file named twice is forgotten by one call.
  s.files.erase(std::remove(s.files.begin(), s.files.end(), path), s.files.end());
}

void PrintTail(const std::string& path, int lines) {
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "(cannot read %s)\n", path.c_str());
    return;
  }
  std::deque<std::string> last;
  for (std::string line; std::getline(file, line);) {
    last.push_back(line);
    if (static_cast<int>(last.size()) > lines) last.pop_front();
  }
  for (const std::string& line : last) std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<int> Descendants(int parent) {
  std::vector<int> all;
  for (pid_t child : ChildrenOf(parent)) {
    all.push_back(child);
    for (int below : Descendants(child)) all.push_back(below);
  }
  return all;
}

}  // namespace hang_watchdog
