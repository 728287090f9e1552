// Where the program's own files are and what "config.ini" says. The file
// beside the executable wins; an installed program, whose folder the user
// cannot write, reads the one in the user's configuration folder instead.
// The settings file is read each time a value is asked for, so an edit (or
// a new file) takes effect for the next window that reads it. A settings
// path that is not a small regular file (a folder, a FIFO, a device, an
// unreadable or oversized file) is not read: every key keeps its default,
// and the session log says so once, until the file is found otherwise.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/system_services.h"

class AppConfig {
 public:
  static AppConfig& Instance();

  // besideExecutable is read when it exists, userSettings otherwise.
  AppConfig(std::u16string besideExecutable, std::u16string userSettings);

  // The application folder followed by "config.ini".
  const std::u16string& GetSettingsPath() const { return m_settingsPath; }
  // $XDG_CONFIG_HOME (or ~/.config) /qveclient/config.ini.
  const std::u16string& GetUserSettingsPath() const { return m_userSettingsPath; }
  // An integer of the settings file; 0 when the file or the key is missing.
  int GetInt(std::u16string_view section, std::u16string_view key) const;

 private:
  void ReportFile(const std::u16string& path, SmallFileRead state) const;

  std::u16string m_settingsPath;
  std::u16string m_userSettingsPath;
  // The file and state the log last heard of, so that a bad file read for
  // every window is logged once.
  mutable std::u16string m_reportedPath;
  mutable SmallFileRead m_reportedState = SmallFileRead::Read;
};

// The executable's full path.
std::u16string GetModulePath();
// The path up to and including its last "/"; empty when it has none.
std::u16string GetModuleDir();
// GetModuleDir, computed once and kept for the life of the process.
const std::u16string& GetAppFolder();
// Every "%APP%" (exact case) replaced by the application folder.
std::u16string ReplaceAppFolder(std::u16string_view text);

// "config.ini" in the user's configuration folder: $XDG_CONFIG_HOME when it
// is an absolute path, else $HOME/.config; empty when neither is known.
std::u16string UserSettingsPath();

// A run-time file of the program (the error page, ...), given relative to
// the program's data folder: beside the executable in a build tree, or in
// the installed data folder (share/qveclient/ next to bin/). The first that
// exists wins; when neither does, the path beside the executable.
std::u16string FindProgramFile(std::u16string_view relative);
// The same search from a given executable folder (ending in "/").
std::u16string FindProgramFileFrom(const std::u16string& appFolder, std::u16string_view relative);
