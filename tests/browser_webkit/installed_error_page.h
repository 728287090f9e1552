// The error page beside the test program, where the client has it beside
// its own executable.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "browser/html_wnd.h"
#include "platform/base/text.h"
#include "services/app_config.h"

inline void InstallErrorPage() {
  std::filesystem::path target = Utf16ToUtf8(GetAppFolder()) + Utf16ToUtf8(kErrorPageRelativePath);
  std::filesystem::create_directories(target.parent_path());
  // Copied aside and renamed: another run at the same time may be showing
  // the page.
  std::filesystem::path aside = target;
  aside += "." + std::to_string(getpid());
  std::filesystem::copy_file(QVE_SOURCE_DIR "/res/html/none_net.html", aside,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(aside, target);
}
