// A private temporary folder (mkdtemp), removed with everything in it when
// the object goes, so runs side by side never share or remove each other's
// files.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/qve_test_XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& content, bool executable = false) const {
    std::ofstream(File(name), std::ios::binary) << content;
    if (executable) chmod(File(name).c_str(), 0755);
  }

 private:
  std::string path_;
};
