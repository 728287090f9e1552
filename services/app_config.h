// Where the program's own files are and what "config.ini" beside the
// executable says. The settings file is read each time a value is asked
// for, so an edit takes effect for the next window that reads it.
#pragma once

#include <string>
#include <string_view>

class AppConfig {
 public:
  static AppConfig& Instance();

  // The application folder followed by "config.ini".
  const std::u16string& GetSettingsPath() const { return settingsPath_; }
  // An integer of the settings file; 0 when the file or the key is missing.
  int GetInt(std::u16string_view section, std::u16string_view key) const;

 private:
  AppConfig();
  std::u16string settingsPath_;
};

// The executable's full path.
std::u16string GetModulePath();
// The path up to and including its last "/"; empty when it has none.
std::u16string GetModuleDir();
// GetModuleDir, computed once and kept for the life of the process.
const std::u16string& GetAppFolder();
// Every "%APP%" (exact case) replaced by the application folder.
std::u16string ReplaceAppFolder(std::u16string_view text);
