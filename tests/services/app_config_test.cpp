/*
 * Checks paths derived from the running executable, the %APP% placeholder, and integer reads from
 * ini files. The path test takes the /proc/self/exe link as its reference, so it needs Linux. The
 * AppConfig test writes and removes the real config.ini beside the test binary, so that folder
 * must be writable and a file already there is lost. The ini parser is tested separately on a file
 * in a temporary folder.
 */
#include "services/app_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/text.h"
#include "services/ini_file.h"
#include "test_files.h"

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
  const std::string path = Utf16ToUtf8(AppConfig::Instance().GetSettingsPath());
  // Clears a file left by an interrupted run. The result is ignored because usually there is none.
  std::remove(path.c_str());
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"showwebmenu"), 0);
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"enablewebdraging"), 0);
  // The temporary stream is closed at the end of the statement, so the next read sees the whole
  // text. Opening it again below truncates the old content.
  std::ofstream(path) << "[Debug]\nshowwebmenu=1\n";
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"showwebmenu"), 1);
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"enablewebdraging"), 0);
  std::ofstream(path) << "[Debug]\nshowwebmenu=0\nenablewebdraging=1\n";
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"showwebmenu"), 0);
  EXPECT_EQ(AppConfig::Instance().GetInt(u"Debug", u"enablewebdraging"), 1);
  std::remove(path.c_str());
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
