// What the browser's own processes below this one hold (WebKit's page and
// network processes, with a sandbox between or not), as the long sessions
// compare it before and after their rounds.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/process_held.h"

struct BrowserTree {
  int processes = 0;
  long anonymousKb = 0;  // resident anonymous memory of them all
};

inline long ResidentAnonymousKb(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return 0;
}

inline BrowserTree BrowserTreeNow() {
  const long self = getpid();
  BrowserTree tree;
  DIR* dir = opendir("/proc");
  if (!dir) return tree;
  while (dirent* entry = readdir(dir)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    long parent = 0;
    std::string name;
    if (!ReadStat(pid, parent, name) || name.rfind("WebKit", 0) != 0) continue;
    for (int depth = 0; depth < 4 && parent > 1; ++depth) {
      if (parent == self) {
        ++tree.processes;
        tree.anonymousKb += ResidentAnonymousKb(pid);
        break;
      }
      std::string ignored;
      if (!ReadStat(std::to_string(parent), parent, ignored)) break;
    }
  }
  closedir(dir);
  return tree;
}
