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
#include <string>

#include "tests/e2e/harness/child_process.h"

namespace private_browser_home {

// Ends this process's children (WebKit's network and web processes) and
// waits for them.
inline void EndChildProcesses() {
  for (pid_t child : ChildrenOf(getpid())) {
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

// Points HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME of this
// process into a fresh private folder, once, with a download folder
// (home/Downloads) that exists, as on a desktop; false when it cannot be
// made. GLib reads the home and the user's folders once: only a call
// before the toolkit starts moves them.
inline bool UsePrivateBrowserHome() {
  static const bool ready = [] {
    static char root[] = "/tmp/qve-webkit-test-XXXXXX";
    if (!mkdtemp(root)) return false;
    const std::string home = std::string(root) + "/home";
    std::error_code failed;
    std::filesystem::create_directories(home + "/Downloads", failed);
    std::filesystem::create_directories(std::string(root) + "/config", failed);
    if (failed) return false;
    std::ofstream(std::string(root) + "/config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << home << "/Downloads\"\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (std::string(root) + "/config").c_str(), 1);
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
