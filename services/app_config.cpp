#include "services/app_config.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "build_settings.h"
#include "platform/base/file_url.h"
#include "platform/os/system_services.h"
#include "platform/base/text.h"
#include "services/ini_file.h"
#include "services/session_log.h"

AppConfig& AppConfig::Instance() {
  static AppConfig config(GetModuleDir() + u"config.ini", UserSettingsPath());
  return config;
}

AppConfig::AppConfig(std::u16string besideExecutable, std::u16string userSettings)
    : m_settingsPath(std::move(besideExecutable)), m_userSettingsPath(std::move(userSettings)) {}

int AppConfig::GetInt(std::u16string_view section, std::u16string_view key) const {
  const std::u16string& path =
      PathExists(m_settingsPath) || m_userSettingsPath.empty() ? m_settingsPath : m_userSettingsPath;
  SmallFileRead state = SmallFileRead::Read;
  const int value = ReadIniInt(path, section, key, 0, &state);
  ReportFile(path, state);
  return value;
}

void AppConfig::ReportFile(const std::u16string& path, SmallFileRead state) const {
  if (path == m_reportedPath && state == m_reportedState) return;
  m_reportedPath = path;
  m_reportedState = state;
  const char16_t* why = nullptr;
  switch (state) {
    case SmallFileRead::NotRegular:
      why = u"it is not a regular file";
      break;
    case SmallFileRead::TooLarge:
      static_assert(kIniFileMaxBytes == 64 * 1024, "the line names the limit");
      why = u"it is larger than 64 KiB";
      break;
    case SmallFileRead::Unreadable:
      why = u"it cannot be read";
      break;
    case SmallFileRead::Read:
    case SmallFileRead::Missing:
      return;
  }
  LogMessage(kLogSettingsFileSkipped, path, why);
}

std::u16string UserSettingsPath() {
  std::string folder;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Relative values are invalid by the base-directory rules and ignored.
  if (xdg && xdg[0] == '/') {
    folder = xdg;
  } else if (home && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return u"";
  }
  return Utf8ToUtf16(folder + "/" + BuildSettings::kProgramName + "/config.ini");
}

std::u16string FindProgramFile(std::u16string_view relative) { return FindProgramFileFrom(GetAppFolder(), relative); }

std::u16string FindProgramFileFrom(const std::u16string& appFolder, std::u16string_view relative) {
  std::u16string beside = appFolder + std::u16string(relative);
  if (PathExists(beside)) return beside;
  // Tidied, so that "bin/../share" is named as the browser names its pages.
  std::u16string installed =
      TidyPath(appFolder + BuildSettings::kDataFolderFromExecutable + std::u16string(relative));
  if (PathExists(installed)) return installed;
  return beside;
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
