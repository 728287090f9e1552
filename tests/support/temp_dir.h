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
    if (mkdtemp(pattern)) m_path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

  void Write(const std::string& name, const std::string& content, bool executable = false) const {
    std::ofstream(File(name), std::ios::binary) << content;
    if (executable) chmod(File(name).c_str(), 0755);
  }

 private:
  std::string m_path;
};
