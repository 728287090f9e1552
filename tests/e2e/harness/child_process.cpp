/*
 * Starts programs on the test display, reads their output through a pipe, and keeps a record of
 * every process seen so that leftovers can be found. Start builds the environment and argument
 * lists, spawns the child and hands the pipe's read end to the object; the waiting methods then
 * poll exit status or output until a deadline. Exit status passes through Running, which stores it
 * because the system gives it out once. Process trees are read from /proc and gathered in one
 * process-wide set, which ProgramsStillRunning checks later.
 */
#include "tests/e2e/harness/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/e2e/harness/hang_watchdog.h"
#include "tests/e2e/harness/x_session.h"

extern char** environ;

namespace {

// Entries are never removed, so ended processes stay in the set and readers must filter it with
// Alive.
std::set<pid_t>& Started() {
  static std::set<pid_t> started;
  return started;
}

// Parents must still be running when this is called: once one exits, its children get another
// parent and can no longer be found through it.
void NoteTree(pid_t pid) {
  Started().insert(pid);
  for (pid_t child : ChildrenOf(pid)) NoteTree(child);
}

// Running, not a zombie; a zombie that is ours is reaped.
bool Alive(pid_t pid) {
  // waitpid returns the pid just for an ended child of ours. For a running child it gives 0 and
  // for a process that is not our child -1, so both go on to /proc.
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The state letter stands two places after the last ')'. Searching from the end copes with a
  // command name that holds a ')' itself: in "42 (a) b) S 1" it finds the S.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                                const std::vector<std::string>& extra_env,
                                                const std::string& stderr_path) {
  auto display = TestDisplayName();
  if (!display) return nullptr;
  std::vector<std::string> given{"DISPLAY=" + *display};
  given.insert(given.end(), extra_env.begin(), extra_env.end());
  // A program reads the first entry of a name: the last one given goes in,
  // alone, and no inherited entry of that name.
  const auto sameName = [](const std::string& entry) {
    // The '=' is kept in the name, so "DISPLAY=" does not match an entry such as "DISPLAY_X=1".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    return [name](const std::string& other) { return other.compare(0, name.size(), name) == 0; };
  };
  std::vector<std::string> env_strings;
  // Walks backwards so that the last value wins: from A=1, A=2 it takes A=2 first and then skips
  // A=1.
  for (std::size_t i = given.size(); i-- > 0;) {
    if (std::none_of(env_strings.begin(), env_strings.end(), sameName(given[i]))) env_strings.push_back(given[i]);
  }
  for (char** e = environ; *e; ++e) {
    if (std::none_of(given.begin(), given.end(), sameName(*e))) env_strings.emplace_back(*e);
  }
  // These pointers refer into env_strings, which must not change or go away before the spawn. The
  // same holds for argv and argv_strings.
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order, so the pipe is copied to standard output before
  // both original ends are closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  if (!stderr_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or reading would never reach end of file after the
  // program exits.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return nullptr;
  }
  Started().insert(pid);
  return std::unique_ptr<ChildProcess>(new ChildProcess(program, pid, fds[0]));
}

void ChildProcess::NoteDescendants() {
  if (m_pid > 0 && !m_exited) NoteTree(m_pid);
}

ChildProcess::~ChildProcess() {
  if (m_pid > 0 && !m_exited) {
    // Done before the signal, while the children can still be traced to this program.
    NoteDescendants();
    kill(m_pid, SIGTERM);
    hang_watchdog::Waiting wait(m_name + " (process " + std::to_string(m_pid) + ") to end on SIGTERM");
    if (!WaitForExit(std::chrono::seconds(15))) {
      // A program that does not stop when asked is a fault of its own.
      ADD_FAILURE() << m_name << " (process " << m_pid << ") did not end within 15 s of SIGTERM: killed";
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  if (out_fd_ >= 0) close(out_fd_);
}

bool ChildProcess::Running() {
  if (m_pid <= 0 || m_exited) return false;
  int status = 0;
  // Once this succeeds the pid is free for reuse, so m_exited keeps later calls from waiting on it
  // or signalling it.
  if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
    m_exited = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return !m_exited;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  hang_watchdog::Waiting wait(m_name + " (process " + std::to_string(m_pid) + ") to exit");
  NoteDescendants();
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    // Tested after Running, so even a zero timeout notices a program that has already ended.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    usleep(20000);
  }
  return m_exitCode;
}

std::optional<std::string> ChildProcess::WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout) {
  hang_watchdog::Waiting wait("a line \"" + prefix + "...\" from " + m_name);
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    size_t newline;
    while ((newline = m_buffered.find('\n')) != std::string::npos) {
      std::string line = m_buffered.substr(0, newline);
      // Lines that do not match are dropped for good, so callers must wait for lines in the order
      // the program prints them. Text after the returned line stays buffered for the next call.
      m_buffered.erase(0, newline + 1);
      if (line.compare(0, prefix.size(), prefix) == 0) return line;
    }
    // The deadline covers the whole call; other output does not extend it.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_fd_ < 0) return std::nullopt;
    pollfd pfd{out_fd_, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[512];
    ssize_t n = read(out_fd_, chunk, sizeof chunk);
    // Zero means end of file. An unfinished last line without a newline is not returned.
    if (n <= 0) return std::nullopt;
    m_buffered.append(chunk, static_cast<size_t>(n));
  }
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (m_pid <= 0) return -1;
  // Tests whether there is a code, not its value, so an exit code of 0 counts as ended.
  if (std::optional<int> code = WaitForExit(timeout)) return *code;
  std::fprintf(stderr, "%s (process %d) still runs after %lld ms: killed\n", m_name.c_str(), static_cast<int>(m_pid),
               static_cast<long long>(timeout.count()));
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  // Keeps the destructor from signalling a pid that has already been reaped.
  m_exited = true;
  m_exitCode = -1;
  return -1;
}

std::string CommandLineOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (char& c : all) {
    // The kernel ends each argument with a NUL, so the result has a trailing space.
    if (c == '\0') c = ' ';
  }
  return all;
}

std::vector<pid_t> ProgramsStillRunning() {
  std::vector<pid_t> running;
  for (pid_t pid : Started()) {
    if (Alive(pid)) running.push_back(pid);
  }
  // Adds children started since the last look; the second pass then reports them too.
  for (pid_t pid : running) NoteTree(pid);
  std::vector<pid_t> all;
  for (pid_t pid : Started()) {
    if (Alive(pid)) all.push_back(pid);
  }
  return all;
}

bool RunXdotool(const std::vector<std::string>& args) {
  // This text is just for the watchdog; the arguments go to the program separately, without a
  // shell.
  std::string command = "xdotool";
  for (const std::string& arg : args) command += " " + arg;
  hang_watchdog::Waiting wait(command);
  auto xdotool = ChildProcess::Start("xdotool", args);
  return xdotool && xdotool->Wait(std::chrono::seconds(30)) == 0;
}

std::vector<pid_t> ChildrenOf(pid_t parent, const std::string& command) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (command) state ppid ...": the command may hold spaces.
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    // A process may vanish between the listing and the read, which leaves the line empty and skips
    // it here.
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    fields >> state >> ppid;
    // For "812 (my prog) S 640", parent 640 and command "my" match: the comparison starts just
    // after the '('. An empty command compares zero characters and matches every name.
    if (ppid != parent || line.compare(open + 1, command.size(), command) != 0) continue;
    children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}
