// A stand-in for an outside program (a browser, the desktop's default
// handler): a script of that name first on PATH that only writes down the
// first argument of every start, one line each. PATH is put back when the
// object goes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

class RecordingProgram {
 public:
  explicit RecordingProgram(const std::string& name) {
    char pattern[] = "/tmp/qve-recording-XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
    program_ = dir_ + "/" + name;
    std::ofstream(program_) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << dir_ << "/opened\"\n";
    chmod(program_.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
  }
  ~RecordingProgram() {
    setenv("PATH", oldPath_.c_str(), 1);
    std::remove((dir_ + "/opened").c_str());
    std::remove(program_.c_str());
    rmdir(dir_.c_str());
  }
  RecordingProgram(const RecordingProgram&) = delete;
  RecordingProgram& operator=(const RecordingProgram&) = delete;

  // The arguments recorded so far, waiting up to `timeout` for `expected`
  // of them. Programs start slowly on a busy machine: the default wait is
  // long, and only a run that fails waits it out.
  std::vector<std::string> Opened(size_t expected,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> lines;
    for (;;) {
      lines.clear();
      std::ifstream file(dir_ + "/opened");
      for (std::string line; std::getline(file, line);) lines.push_back(line);
      if (lines.size() >= expected || std::chrono::steady_clock::now() >= deadline) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  std::string dir_;
  std::string program_;
  std::string oldPath_;
};
