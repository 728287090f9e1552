// What this process holds, as a long-session test compares it before and
// after many rounds: window-system objects, graphics objects, open
// descriptors, anonymous memory and the web processes it started.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/window/gui_resources.h"
#include "platform/os/process_memory.h"

// An open descriptor: what it points at, and the file's identity, which a
// rename leaves alone.
struct DescriptorTarget {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  bool operator<(const DescriptorTarget& other) const { return path < other.path; }
};

struct ProcessHeld {
  DWORD userObjects = 0;
  DWORD gdiObjects = 0;
  int descriptors = 0;
  long anonymousKb = 0;
  int webProcesses = 0;
  std::multiset<DescriptorTarget> descriptorTargets;
  int threads = 0;
};

// What the open descriptors point at, leaving out files under /proc and
// /sys: the web engine's memory-pressure monitor opens its few there once,
// some seconds into a run, and keeps them.
inline std::multiset<DescriptorTarget> DescriptorTargets() {
  std::multiset<DescriptorTarget> targets;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(dir)) {
      char target[4096];
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      std::string path(target, static_cast<size_t>(n));
      if (path.rfind("/proc/", 0) == 0 || path.rfind("/sys/", 0) == 0) continue;
      struct stat file {};
      const bool known = stat(link.c_str(), &file) == 0;
      targets.insert(DescriptorTarget{std::move(path), known ? file.st_dev : 0, known ? file.st_ino : 0});
    }
    closedir(dir);
  }
  return targets;
}

inline int Threads() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
  }
  return count;
}

inline long AnonymousKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  }
  return -1;
}

// The parent's pid and the command name from /proc/PID/stat, whose name
// field is in parentheses and may hold spaces.
inline bool ReadStat(const std::string& pid, long& parent, std::string& name) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 > text.size()) return false;
  name = text.substr(open + 1, close - open - 1);
  // After ") " come the state and then the parent's pid.
  parent = std::atol(text.c_str() + close + 4);
  return true;
}

// The processes below this one (a sandbox may stand between) whose command
// name begins with `prefix`.
inline std::set<long> DescendantsNamed(const std::string& prefix) {
  const long self = getpid();
  std::set<long> ids;
  DIR* dir = opendir("/proc");
  if (!dir) return ids;
  while (dirent* entry = readdir(dir)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    long parent = 0;
    std::string name;
    if (!ReadStat(pid, parent, name) || name.rfind(prefix, 0) != 0) continue;
    for (int depth = 0; depth < 4 && parent > 1; ++depth) {
      if (parent == self) {
        ids.insert(std::atol(pid.c_str()));
        break;
      }
      std::string ignored;
      if (!ReadStat(std::to_string(parent), parent, ignored)) break;
    }
  }
  closedir(dir);
  return ids;
}

// The engine's page processes among this process's children and their
// children.
inline std::set<long> WebProcessIds() { return DescendantsNamed("WebKitWebProces"); }

// -1 without /proc, where none can be counted.
inline int WebProcesses() {
  if (access("/proc/self", F_OK) != 0) return -1;
  return static_cast<int>(WebProcessIds().size());
}

// Anonymous memory once freed heap pages went back, so the figure is what
// is in use.
inline long AnonymousKbInUse() {
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
  return AnonymousKb();
}

inline ProcessHeld HeldNow() {
  const long anonymousKb = AnonymousKbInUse();
  std::multiset<DescriptorTarget> targets = DescriptorTargets();
  const int descriptors = static_cast<int>(targets.size());
  return ProcessHeld{GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS),
                     GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), descriptors, anonymousKb,
                     WebProcesses(), std::move(targets), Threads()};
}

// The descriptors open at the end and not at the start, less one wakeup
// descriptor (an eventfd) for each thread more than at the start: the web
// engine keeps a few of its message-receiving threads for a while after a
// view goes, more of them on a busy machine, each with its own. A file
// renamed meanwhile is still the one that was open (the test runner's log,
// inherited, is renamed when another run in the same build folder ends).
// What is left is what the rounds leaked, for a failure's message.
inline std::string UnexplainedDescriptors(const ProcessHeld& start, const ProcessHeld& end) {
  std::multiset<DescriptorTarget> left = start.descriptorTargets;
  std::vector<DescriptorTarget> unmatched;
  int threadWakeups = end.threads - start.threads;
  for (const DescriptorTarget& target : end.descriptorTargets) {
    const auto found = left.find(target);
    if (found != left.end()) {
      left.erase(found);
    } else if (target.path == "anon_inode:[eventfd]" && threadWakeups > 0) {
      --threadWakeups;
    } else {
      unmatched.push_back(target);
    }
  }
  std::string added;
  for (const DescriptorTarget& target : unmatched) {
    const auto renamed = std::find_if(left.begin(), left.end(), [&](const DescriptorTarget& was) {
      return target.inode != 0 && was.device == target.device && was.inode == target.inode;
    });
    if (renamed != left.end()) {
      left.erase(renamed);
    } else {
      added += (added.empty() ? "" : ", ") + target.path;
    }
  }
  return added;
}

// Rounds of a soak from the environment variable `name`, `fallback` when
// it is unset or not a positive number.
inline int SoakRounds(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : fallback;
}
