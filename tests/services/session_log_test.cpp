/*
 * Checks the session log's lifetime, the formatting of its messages and what reaches the log file.
 * The formatting test calls the formatter directly, and the last test follows messages through the
 * QVE_LOG variable into a file. The log is one shared object, so each test destroys it at the end.
 */
#include "services/session_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "test_files.h"

namespace {

TEST(SessionLog, InstanceIsCreatedOnceAndDestroyed) {
  SessionLog* log = SessionLog::Instance();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(SessionLog::Instance(), log);
  EXPECT_EQ(log->GetDebugLevel(), 31);
  SessionLog::Destroy();
  // The new pointer is not compared with the old one, since a new object may get the same address.
  SessionLog* fresh = SessionLog::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetDebugLevel(), 31);
  SessionLog::Destroy();
}

TEST(SessionLog, FormatsTheProgramsMessages) {
  const int level = SessionLog::Instance()->GetDebugLevel();
  EXPECT_EQ(FormatLogMessage(kLogSessionStart, {level}), u">>>>>>>>>>>> SESSION START: DBG_LEVEL:31 >>>>>>>>>>>>");
  EXPECT_EQ(FormatLogMessage(kLogSessionFinish, {level}),
            u"<<<<<<<<<<<< SESSION FINISH: DBG_LEVEL:31 <<<<<<<<<<<<\r\n");
  EXPECT_EQ(FormatLogMessage(kLogNewWindow, {0x40000u, std::u16string(u"http://a/\u4e2d")}),
            u"New Window3: flags=0x40000 url=http://a/\u4e2d");
  // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
  // applied.
  EXPECT_EQ(FormatLogMessage(kLogWindowSetLeft, {-2147483647 - 1}), u"_OnWindowSetLeft: -2147483648");
  EXPECT_EQ(FormatLogMessage(u"%x %x %d%%", {-1, 0, 0}), u"ffffffff 0 0%");
  // A null string and a conversion with no argument left both print nothing, while an unknown
  // conversion stays as written.
  EXPECT_EQ(FormatLogMessage(u"%s|%d|%q", {static_cast<const char16_t*>(nullptr)}), u"||%q");
  // The view covers 11 of 12 characters, so the X would appear if the formatter read on past the
  // view's length.
  EXPECT_EQ(FormatLogMessage(kLogInvalidUrl, {std::u16string_view(u"about:blankX").substr(0, 11)}),
            u"Url is invaild when before navigate: about:blank");
  SessionLog::Destroy();
}

TEST(SessionLog, SilentUnlessAChannelIsNamed) {
  TempDir dir;
  const std::string path = dir.File("log.txt");
  unsetenv("QVE_LOG");
  LogMessage(kLogBrowserStart);
  EXPECT_FALSE(FileExists(path));

  // Set after a message has already been dropped: the first message must not settle the channel
  // for good.
  setenv("QVE_LOG", path.c_str(), 1);
  LogMessage(kLogSessionStart, SessionLog::Instance()->GetDebugLevel());
  LogMessage(kLogInvalidUrl, std::u16string(u"javascript:x"));
  LogMessage(kLogSessionFinish, SessionLog::Instance()->GetDebugLevel());
  unsetenv("QVE_LOG");
  SessionLog::Destroy();

  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the log is its owner's alone";
  const std::string text = ReadFile(path);
  // Each line: "YYYY-MM-DD HH:MM:SS.mmm " and the message unchanged.
  const std::string lines[] = {">>>>>>>>>>>> SESSION START: DBG_LEVEL:31 >>>>>>>>>>>>\n",
                               "Url is invaild when before navigate: javascript:x\n",
                               "<<<<<<<<<<<< SESSION FINISH: DBG_LEVEL:31 <<<<<<<<<<<<\r\n"};
  std::size_t pos = 0;
  // The finish message brings its own line ending and gets no second one; the other two gain a
  // newline.
  for (const std::string& line : lines) {
    // The stamp takes 24 characters: date and space 11, time with milliseconds 12, and a space.
    // That puts the dot at 11 + 8 = 19.
    ASSERT_LT(pos + 24, text.size());
    EXPECT_EQ(text[pos + 4], '-');
    EXPECT_EQ(text[pos + 19], '.');
    EXPECT_EQ(text.substr(pos + 24, line.size()), line);
    pos += 24 + line.size();
  }
  // Ending exactly here also shows that the message sent before the variable was set was not kept
  // and written later.
  EXPECT_EQ(pos, text.size());
}

}  // namespace
