// What the browser's own processes below this one hold (WebKit's page and
// network processes, with a sandbox between or not), as the long sessions
// compare it before and after their rounds.
#pragma once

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
  BrowserTree tree;
  for (long pid : DescendantsNamed("WebKit")) {
    ++tree.processes;
    tree.anonymousKb += ResidentAnonymousKb(std::to_string(pid));
  }
  return tree;
}
