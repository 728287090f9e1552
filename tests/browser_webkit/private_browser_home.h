// The browser's cookies and cache of a test process in a private folder,
// removed once the process and the browser's own processes are gone: WebKit's
// network process and threads may still create folders there while they
// wind down, after the test's last line has run.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// This process's children whose command name begins with `command` (the
// kernel keeps 15 characters of it; empty: every child).
inline std::vector<pid_t> ChildProcesses(const std::string& command = "") {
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
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent != getpid() || line.compare(open + 1, command.size(), command) != 0) continue;
    children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

namespace private_browser_home {

// Ends this process's children (WebKit's network and web processes) and
// waits for them.
inline void EndChildProcesses() {
  for (pid_t child : ChildProcesses()) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

// A small watcher removes `folder` once this process is gone.
inline void RemoveAfterExit(const char* folder) {
  const std::string self = std::to_string(getpid());
  const char* script = "while kill -0 \"$0\" 2>/dev/null; do sleep 0.1; done; rm -rf \"$1\"";
  const char* argv[] = {"sh", "-c", script, self.c_str(), folder, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // None of the test's output stays open in the watcher, so whoever reads
  // it sees the end when the test ends.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  }
  pid_t watcher = 0;
  if (posix_spawn(&watcher, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace private_browser_home

// Points XDG_DATA_HOME and XDG_CACHE_HOME of this process into a fresh
// private folder, once; false when it cannot be made.
inline bool UsePrivateBrowserHome() {
  static const bool ready = [] {
    static char root[] = "/tmp/qve-webkit-test-XXXXXX";
    if (!mkdtemp(root)) return false;
    setenv("XDG_DATA_HOME", (std::string(root) + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (std::string(root) + "/cache").c_str(), 1);
    std::atexit([] {
      private_browser_home::EndChildProcesses();
      private_browser_home::RemoveAfterExit(root);
    });
    return true;
  }();
  return ready;
}
