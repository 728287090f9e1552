// A program's process tree, and the memory and CPU time of its processes,
// read from /proc by the benchmarks that watch a client or a bare WebKit
// program from outside.
#pragma once

#include <dirent.h>
#include <unistd.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

// `root` and every process below it.
inline std::set<pid_t> ProcessTree(pid_t root) {
  std::map<pid_t, pid_t> parents;
  DIR* proc = opendir("/proc");
  if (!proc) return {};
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.compare(0, 5, "PPid:") == 0) parents[pid] = std::atoi(line.c_str() + 5);
    }
  }
  closedir(proc);
  std::set<pid_t> tree;
  for (const auto& entry : parents) {
    for (pid_t p = entry.first; p > 0; p = parents.count(p) ? parents[p] : 0) {
      if (p == root) {
        tree.insert(entry.first);
        break;
      }
    }
  }
  return tree;
}

struct ProcessMemory {
  long ussKb = 0;        // private pages (unique set)
  long pssKb = 0;        // proportional set: shared pages split between their users
  long anonymousKb = 0;
};

inline ProcessMemory MemoryOf(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  ProcessMemory memory;
  for (std::string line; std::getline(rollup, line);) {
    std::istringstream fields(line);
    std::string key;
    long kb = 0;
    fields >> key >> kb;
    if (key == "Private_Clean:" || key == "Private_Dirty:") memory.ussKb += kb;
    if (key == "Pss:") memory.pssKb = kb;
    if (key == "Anonymous:") memory.anonymousKb = kb;
  }
  return memory;
}

// User and system CPU seconds a process has used so far.
inline double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU seconds the process's main thread (its UI thread) has used so far,
// to the nanosecond as the scheduler counts it (schedstat), where the
// process's clock ticks of CpuSeconds step by 10 ms.
inline double MainThreadCpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  unsigned long long runNs = 0;
  schedstat >> runNs;
  return static_cast<double>(runNs) / 1e9;
}
