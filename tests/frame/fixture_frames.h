// The frame descriptions under tests/fixtures/frames, with every
// "@FIXTURES@" replaced by that folder so that images load from it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/text.h"

namespace frame_test {

inline std::string FixtureDir() { return std::string(QVE_SOURCE_DIR) + "/tests/fixtures/frames"; }

// Empty when the fixture cannot be read.
inline std::u16string FixtureFrame(const std::string& name) {
  std::ifstream in(FixtureDir() + "/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  const std::string marker = "@FIXTURES@";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), FixtureDir());
  }
  return Utf8ToUtf16(text);
}

}  // namespace frame_test
