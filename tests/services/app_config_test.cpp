#include "services/app_config.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/base/text.h"
#include "services/ini_file.h"
#include "test_files.h"
#include "tests/support/environment_change.h"

namespace {

TEST(AppPaths, FolderOfTheRunningExecutable) {
  char buffer[4096];
  // readlink adds no terminating zero, so the string below is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  ASSERT_GT(n, 0);
  const std::string exe(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(Utf16ToUtf8(GetModulePath()), exe);
  // The + 1 keeps the trailing slash: "/a/b/test" gives "/a/b/".
  EXPECT_EQ(Utf16ToUtf8(GetModuleDir()), exe.substr(0, exe.rfind('/') + 1));
  EXPECT_EQ(GetAppFolder(), GetModuleDir());
  EXPECT_EQ(GetAppFolder().back(), u'/');
  EXPECT_EQ(AppConfig::Instance().GetSettingsPath(), GetAppFolder() + u"config.ini");
}

TEST(AppPaths, PlaceholderReplacedExactlyEverywhere) {
  const std::u16string& app = GetAppFolder();
  EXPECT_EQ(ReplaceAppFolder(u"%APP%skin/a.png|%APP%b"), app + u"skin/a.png|" + app + u"b");
  // The placeholder is case-sensitive and needs its closing percent sign; otherwise the text
  // passes through unchanged.
  EXPECT_EQ(ReplaceAppFolder(u"%app%x %APP"), u"%app%x %APP");
  EXPECT_EQ(ReplaceAppFolder(u""), u"");
}

// The settings file beside the executable is read at the moment a key is
// asked for: no file gives 0, and an edit shows on the next read.
TEST(AppConfig, ReadsSettingsBesideTheExecutableEachTime) {
  // Another run of this suite at the same time shares the file: one at a
  // time, by a lock on the executable itself.
  const int executable = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(executable, 0);
  ASSERT_EQ(flock(executable, LOCK_EX), 0);
  const std::string path = Utf16ToUtf8(AppConfig::Instance().GetSettingsPath());
  std::remove(path.c_str());
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"showwebmenu"), 0);
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"enablewebdraging"), 0);
  std::ofstream(path) << "[Debug]\nshowwebmenu=1\n";
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"showwebmenu"), 1);
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"enablewebdraging"), 0);
  std::ofstream(path) << "[Debug]\nshowwebmenu=0\nenablewebdraging=1\n";
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"showwebmenu"), 0);
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"enablewebdraging"), 1);
  std::remove(path.c_str());
  close(executable);
}

// An installed program's folder is not the user's to write: without a file
// beside the executable the one in the user's configuration folder is read,
// and one beside the executable, once there, wins again.
TEST(AppConfig, FallsBackToTheUserSettingsFile) {
  TempDir dir;
  const std::u16string beside = Utf8ToUtf16(dir.File("config.ini"));
  const std::u16string user = Utf8ToUtf16(dir.File("user.ini"));
  AppConfig config(beside, user);
  EXPECT_EQ(config.GetInt(u"Debug", u"showwebmenu"), 0);
  dir.Write("user.ini", "[Debug]\nshowwebmenu=1\n");
  EXPECT_EQ(config.GetInt(u"Debug", u"showwebmenu"), 1);
  dir.Write("config.ini", "[Debug]\nenablewebdraging=1\n");
  EXPECT_EQ(config.GetInt(u"Debug", u"showwebmenu"), 0);
  EXPECT_EQ(config.GetInt(u"Debug", u"enablewebdraging"), 1);
  EXPECT_EQ(AppConfig(beside, u"").GetInt(u"Debug", u"enablewebdraging"), 1);
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Only a regular file within the size cap is read. Anything else at the
// settings path is never opened for reading (a FIFO would block the UI
// thread, a folder made the reader throw, a device never ends): the
// defaults hold and the log says why, once however often a window asks.
TEST(AppConfig, OnlyASmallRegularFileIsReadAnythingElseIsLoggedOnce) {
  const std::string settings = "[Debug]\nshowwebmenu=1\n";
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // the settings path
    const char* logged;                                // nothing: read
    int showwebmenu;
  };
  const Case cases[] = {
      {"a folder", [](const TempDir& d) { mkdir(d.File("config.ini").c_str(), 0755); return d.File("config.ini"); },
       "it is not a regular file", 0},
      {"a FIFO", [](const TempDir& d) { mkfifo(d.File("config.ini").c_str(), 0644); return d.File("config.ini"); },
       "it is not a regular file", 0},
      {"a device that never ends", [](const TempDir&) { return std::string("/dev/zero"); },
       "it is not a regular file", 0},
      {"one byte over the cap",
       [&](const TempDir& d) {
         d.Write("config.ini", settings + std::string(kIniFileMaxBytes - settings.size() + 1, ';'));
         return d.File("config.ini");
       },
       "it is larger than 64 KiB", 0},
      {"a link to itself",
       [](const TempDir& d) { symlink("config.ini", d.File("config.ini").c_str()); return d.File("config.ini"); },
       "it cannot be read", 0},
      {"exactly at the cap",
       [&](const TempDir& d) {
         d.Write("config.ini", settings + std::string(kIniFileMaxBytes - settings.size(), ';'));
         return d.File("config.ini");
       },
       nullptr, 1},
      {"a link to a good file",
       [&](const TempDir& d) {
         d.Write("real.ini", settings);
         symlink("real.ini", d.File("config.ini").c_str());
         return d.File("config.ini");
       },
       nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = c.make(dir);
    const std::string log = dir.File("session.log");
    {
      EnvironmentChange logTo("QVE_LOG", log.c_str());
      const AppConfig config(Utf8ToUtf16(path), u"");
      for (int window = 0; window < 3; ++window) {
        EXPECT_EQ(config.GetInt(u"Debug", u"showwebmenu"), c.showwebmenu);
        EXPECT_EQ(config.GetInt(u"Debug", u"enablewebdraging"), 0);
      }
    }
    const std::string text = ReadFile(log);
    if (c.logged) {
      EXPECT_EQ(CountOf(text, "Settings file " + path + " not read, " + c.logged), 1) << text;
      EXPECT_EQ(CountOf(text, "\n"), 1) << text;
    } else {
      EXPECT_EQ(text, "");
    }
  }
}

// A file the user may not read; the superuser reads anything, so only
// another user sees this case.
TEST(AppConfig, AFileWithoutReadPermissionKeepsTheDefaults) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser can read any file";
  const TempDir dir;
  dir.Write("config.ini", "[Debug]\nshowwebmenu=1\n");
  chmod(dir.File("config.ini").c_str(), 0);
  const std::string log = dir.File("session.log");
  {
    EnvironmentChange logTo("QVE_LOG", log.c_str());
    EXPECT_EQ(AppConfig(Utf8ToUtf16(dir.File("config.ini")), u"").GetInt(u"Debug", u"showwebmenu"), 0);
  }
  EXPECT_EQ(CountOf(ReadFile(log), "not read, it cannot be read"), 1) << ReadFile(log);
}

TEST(AppConfig, UserSettingsFollowTheBaseDirectoryRules) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  struct Case {
    const char* xdg;
    const char* home;
    std::u16string expected;
  };
  const Case cases[] = {
      {"/cfg", "/home/p", u"/cfg/qveclient/config.ini"},
      {nullptr, "/home/p", u"/home/p/.config/qveclient/config.ini"},
      {"", "/home/p", u"/home/p/.config/qveclient/config.ini"},
      {"relative/cfg", "/home/p", u"/home/p/.config/qveclient/config.ini"},
      {nullptr, nullptr, u""},
  };
  for (const Case& c : cases) {
    c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(UserSettingsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  oldXdg ? setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

// Run-time files beside a build-tree executable, or in the installed data
// folder beside bin/; beside the executable wins when both exist.
TEST(AppPaths, ProgramFilesBesideTheExecutableOrInTheInstalledDataFolder) {
  TempDir dir;
  const std::string bin = dir.File("bin") + "/";
  mkdir(bin.c_str(), 0755);
  mkdir(dir.File("share").c_str(), 0755);
  mkdir(dir.File("share/qveclient").c_str(), 0755);
  dir.Write("share/qveclient/page.html", "installed");
  const std::u16string folder = Utf8ToUtf16(bin);
  // Named without "bin/..", as the browser names the page it shows.
  EXPECT_EQ(Utf16ToUtf8(FindProgramFileFrom(folder, u"page.html")), dir.File("share/qveclient/page.html"));
  EXPECT_EQ(ReadFile(Utf16ToUtf8(FindProgramFileFrom(folder, u"page.html"))), "installed");
  dir.Write("bin/page.html", "beside");
  EXPECT_EQ(Utf16ToUtf8(FindProgramFileFrom(folder, u"page.html")), bin + "page.html");
  EXPECT_EQ(Utf16ToUtf8(FindProgramFileFrom(folder, u"missing.html")), bin + "missing.html");
}

TEST(IniFile, ValuesDefaultsAndMalformedLines) {
  TempDir dir;
  // The file mixes a byte order mark, CRLF endings, a padded section name and broken lines. The
  // unclosed "[broken" does not end the debug section, so "Key" after it still counts there, and
  // the second [Debug] adds to the first.
  dir.Write("a.ini",
            "\xEF\xBB\xBF; comment\r\n"
            "orphan=5\r\n"
            "[Other]\r\nkey=7\r\n"
            "[ debug ]\r\n"
            "this line is malformed\r\n"
            "[broken\r\n"
            "Key = -12abc \r\n"
            "empty=\r\n"
            "word=abc\r\n"
            "key=99\r\n"
            "lowest=-2147483648\r\n"
            "below=-99999999999\r\n"
            "above=99999999999\r\n"
            "[Debug]\r\nlater=3\r\n");
  const std::u16string path = Utf8ToUtf16(dir.File("a.ini"));
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"key", 0), -12) << "first occurrence wins, case ignored";
  // An empty value yields the default, like a missing key, while a value with no leading digits
  // yields 0.
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"empty", 4), 4);
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"word", 4), 0);
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"missing", 4), 4);
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"later", 0), 3);
  // Written as a subtraction because 2147483648 does not fit in an int before the minus sign is
  // applied.
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"lowest", 0), -2147483647 - 1);
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"below", 0), -2147483647 - 1) << "saturates at the 32-bit limits";
  EXPECT_EQ(ReadIniInt(path, u"Debug", u"above", 0), 2147483647);
  EXPECT_EQ(ReadIniInt(path, u"Other", u"key", 0), 7);
  EXPECT_EQ(ReadIniInt(path, u"", u"orphan", 4), 4) << "keys before any section belong to none";
  EXPECT_EQ(ReadIniInt(Utf8ToUtf16(dir.File("none.ini")), u"Debug", u"key", 9), 9);
}

}  // namespace
