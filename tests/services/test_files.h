// Temporary folders and files for the services tests.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Started programs run on their own; wait (generously) for the file they write.
inline bool WaitForFile(const std::string& path) {
  // At most 1000 sleeps of 10 ms, so about ten seconds before giving up.
  for (int i = 0; i < 1000 && !FileExists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return FileExists(path);
}
