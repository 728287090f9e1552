// The reports the sanitizers of a client wrote into `dir` (their log_path
// there begins with "report"), each after its file's name; empty when they
// wrote none.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::string SanitizerReports(const std::string& dir) {
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("report", 0) != 0) continue;
    std::ifstream in(entry.path());
    text += entry.path().string() + ":\n" +
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return text;
}
