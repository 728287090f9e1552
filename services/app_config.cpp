#include "services/app_config.h"

#include <string>

#include "platform/system_services.h"
#include "services/ini_file.h"

AppConfig& AppConfig::Instance() {
  static AppConfig config;
  return config;
}

AppConfig::AppConfig() : settingsPath_(GetModuleDir() + u"config.ini") {}

int AppConfig::GetInt(std::u16string_view section, std::u16string_view key) const {
  return ReadIniInt(settingsPath_, section, key, 0);
}

std::u16string GetModulePath() { return GetExecutablePath(); }

std::u16string GetModuleDir() {
  std::u16string path = GetModulePath();
  std::size_t slash = path.rfind(u'/');
  if (slash == std::u16string::npos) return u"";
  return path.substr(0, slash + 1);
}

const std::u16string& GetAppFolder() {
  static const std::u16string folder = GetModuleDir();
  return folder;
}

std::u16string ReplaceAppFolder(std::u16string_view text) {
  static constexpr std::u16string_view kPlaceholder = u"%APP%";
  const std::u16string& folder = GetAppFolder();
  std::u16string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t at = text.find(kPlaceholder, pos);
    if (at == std::u16string_view::npos) break;
    out.append(text.substr(pos, at - pos));
    out += folder;
    pos = at + kPlaceholder.size();
  }
  out.append(text.substr(pos));
  return out;
}
