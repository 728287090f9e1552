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
    if (mkdtemp(pattern)) m_dir = pattern;
    m_program = m_dir + "/" + name;
    std::ofstream(m_program) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << m_dir << "/opened\"\n";
    chmod(m_program.c_str(), 0755);
    const char* path = std::getenv("PATH");
    m_oldPath = path ? path : "";
    setenv("PATH", (m_dir + ":" + m_oldPath).c_str(), 1);
  }
  ~RecordingProgram() {
    setenv("PATH", m_oldPath.c_str(), 1);
    std::remove((m_dir + "/opened").c_str());
    std::remove(m_program.c_str());
    rmdir(m_dir.c_str());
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
      std::ifstream file(m_dir + "/opened");
      for (std::string line; std::getline(file, line);) lines.push_back(line);
      if (lines.size() >= expected || std::chrono::steady_clock::now() >= deadline) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  std::string m_dir;
  std::string m_program;
  std::string m_oldPath;
};
