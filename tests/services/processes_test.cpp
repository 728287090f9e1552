/*
 * Checks how command lines are split, how programs are started, and how targets are handed to the
 * desktop. The process tests run small shell scripts in a temporary folder and judge them by the
 * files they leave there. Programs started with RunProcess give back no handle, so their tests
 * wait for a file, while hidden ones are waited on through their ProcessHandle. The desktop tests
 * point the search path and the XDG folders at the test's own directories before anything is
 * opened.
 */
#include "services/processes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/private_files.h"
#include "platform/base/text.h"
#include "test_files.h"
#include "tests/support/environment_change.h"

namespace {

// Backslashes are ordinary characters unless a quote follows them. So a\\b keeps both, \" gives a
// literal quote, and in c\\"d e" the pair becomes one backslash while the quote opens a quoted
// part, giving c\d e. Quotes in mid-word join the pieces, and an empty pair makes an empty
// argument.
TEST(CommandLine, SplitsWithQuotesAndBackslashes) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"", {}},
      {u"  \t ", {}},
      {u"prog a  b", {u"prog", u"a", u"b"}},
      {u"\"C:/Program Files/x.exe\" /C \"del *.sol\"", {u"C:/Program Files/x.exe", u"/C", u"del *.sol"}},
      {u"a\"b c\"d", {u"ab cd"}},
      {u"\"\" x", {u"", u"x"}},
      {u"a\\\\b \\\"q\\\" c\\\\\"d e\"", {u"a\\\\b", u"\"q\"", u"c\\d e"}},
      {u"InetCpl.cpl,ClearMyTracksByProcess 264", {u"InetCpl.cpl,ClearMyTracksByProcess", u"264"}},
      {u"x; rm -rf / `y` $(z)", {u"x;", u"rm", u"-rf", u"/", u"`y`", u"$(z)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << Utf16ToUtf8(c.line);
}

TEST(Processes, RunProcessReturnsWhileTheProgramRunsOn) {
  TempDir dir;
  // The sleep leaves time to see that the file is not there yet. The script writes under another
  // name and then renames, so a waiting test can't read a half-written file.
  dir.Write("job.sh", "#!/bin/sh\nsleep 0.3\npwd > \"$1.tmp\"\nmv \"$1.tmp\" \"$1\"\n", true);
  // The quotes keep the path one argument, and the relative out.txt lands in the directory passed
  // to RunProcess.
  const std::u16string line = Utf8ToUtf16("\"" + dir.File("job.sh") + "\" out.txt");
  ASSERT_TRUE(RunProcess(line, Utf8ToUtf16(dir.path())));
  EXPECT_FALSE(FileExists(dir.File("out.txt"))) << "RunProcess must not wait";
  ASSERT_TRUE(WaitForFile(dir.File("out.txt")));
  EXPECT_EQ(ReadFile(dir.File("out.txt")), dir.path() + "\n") << "started in the given directory";
}

TEST(Processes, NoShellInterpretsTheArguments) {
  TempDir dir;
  dir.Write("args.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\nmv args.tmp args.txt\n", true);
  // Single quotes mean nothing to the splitter, so ';' arrives with its quotes on. A shell would
  // have removed them, run both substitutions and expanded the star.
  const std::u16string line = Utf8ToUtf16(dir.File("args.sh") + " \"$(touch pwned)\" ';' `id` *");
  ASSERT_TRUE(RunProcess(line, Utf8ToUtf16(dir.path())));
  ASSERT_TRUE(WaitForFile(dir.File("args.txt")));
  EXPECT_EQ(ReadFile(dir.File("args.txt")), "$(touch pwned)\n';'\n`id`\n*\n");
  EXPECT_FALSE(FileExists(dir.File("pwned")));
}

TEST(Processes, StartFailuresAreReported) {
  TempDir dir;
  EXPECT_FALSE(RunProcess(u"", u""));
  EXPECT_FALSE(RunProcess(u"qve-no-such-program-here --x", u""));
  EXPECT_FALSE(RunProcess(u"/bin/true", Utf8ToUtf16(dir.File("missing-dir"))));
  // The explicit length of 13 carries the zero character into the string: nine for /bin/true, one
  // space, then a, zero and b. Without it the text would end at "a" and the refusal would not be
  // tested.
  EXPECT_FALSE(RunProcess(std::u16string(u"/bin/true a\0b", 13), u""));
  EXPECT_TRUE(RunProcess(u"true", u"")) << "found on PATH";
  EXPECT_FALSE(StartHiddenProcess(u"qve-no-such-program-here", u"", u"").IsValid());
}

TEST(Processes, StartedProgramsGetTheUsersMaskWhileTheProgramKeepsItsFilesPrivate) {
  TempDir dir;
  // The order matters: 022 must be in force before MakeNewFilesPrivate replaces it, because 022 is
  // what the child is expected to get back.
  const mode_t users = umask(022);
  MakeNewFilesPrivate();
  ProcessHandle h = StartHiddenProcess(u"sh", u"-c \"umask > mask.txt\"", Utf8ToUtf16(dir.path()));
  ASSERT_TRUE(h.IsValid());
  ASSERT_TRUE(h.Wait(5000));
  // Wait has already seen the shell end, so the file is complete and needs no polling.
  EXPECT_EQ(ReadFile(dir.File("mask.txt")), "0022\n");
  // umask can be read only by setting it, so this one call checks the private mask and puts back
  // the mask the test began with.
  EXPECT_EQ(umask(users), static_cast<mode_t>(077)) << "the program's own mask stays private";
}

TEST(Processes, HiddenProcessIsWaitedOnInSlicesAndClosed) {
  TempDir dir;
  ProcessHandle h = StartHiddenProcess(u"sh", u"-c \"sleep 0.3; echo hidden; exit 3\"", Utf8ToUtf16(dir.path()));
  // An invalid handle never reports an end, so the loop below would not finish without this check.
  ASSERT_TRUE(h.IsValid());
  int slices = 0;
  while (!h.Wait(100)) ++slices;
  EXPECT_GE(slices, 1) << "the process was still running after the first slice";
  EXPECT_EQ(h.ExitCode(), 3);
  EXPECT_TRUE(h.Wait(100)) << "an ended process stays ended";
  h.Close();
  EXPECT_FALSE(h.IsValid());
  EXPECT_FALSE(h.Wait(100));
}

TEST(Processes, ClosingAHandleLeavesTheProcessRunning) {
  TempDir dir;
  // The shell gets the path in single quotes and as an absolute name, since no working directory
  // is given. The file appears about 0.2 seconds after the start, well after the handle is closed.
  ProcessHandle h = StartHiddenProcess(u"sh", Utf8ToUtf16("-c \"sleep 0.2; touch '" + dir.File("late") + "'\""), u"");
  ASSERT_TRUE(h.IsValid());
  ProcessHandle moved = std::move(h);
  EXPECT_FALSE(h.IsValid());
  moved.Close();
  EXPECT_TRUE(WaitForFile(dir.File("late")));
}

// The desktop's folders are the test's own, so only what a test registers
// there opens anything; the desktop's database is read once per process,
// and each test runs in a process of its own.
class PrivateDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdir makes one level at a time, so "data" has to come before "data/applications".
    for (const char* folder : {"bin", "data", "data/applications", "config", "home"}) {
      mkdir(m_dir.File(folder).c_str(), 0755);
    }
  }

  // A program at name (in the test's folder) that writes its arguments to
  // name + ".opened".
  void WriteRecorder(const std::string& name) const {
    // Each argument is followed by a bar, so a target split in two would show an extra one.
    // /bin/mv is spelled out because PATH holds nothing but the test's bin folder.
    m_dir.Write(name, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\"\n/bin/mv \"$0.tmp\" \"$0.opened\"\n", true);
  }

  void RegisterHttpOpener() const {
    WriteRecorder("opener");
    // The desktop replaces %u with the URL. This entry says what the application can open, and
    // mimeapps.list makes it the default for http.
    m_dir.Write("data/applications/qve-opener.desktop",
                "[Desktop Entry]\nType=Application\nName=Opener\nExec=" + m_dir.File("opener") +
                    " %u\nMimeType=x-scheme-handler/http;\n");
    m_dir.Write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=qve-opener.desktop\n");
  }

  // Must stay the first member: members are initialised in the order they are declared, and the
  // changes below take their paths from it.
  TempDir m_dir;
  EnvironmentChange m_path{"PATH", m_dir.File("bin").c_str()};
  EnvironmentChange m_dataDirs{"XDG_DATA_DIRS", m_dir.File("data").c_str()};
  EnvironmentChange m_dataHome{"XDG_DATA_HOME", m_dir.File("home").c_str()};
  EnvironmentChange m_configHome{"XDG_CONFIG_HOME", m_dir.File("config").c_str()};
  EnvironmentChange m_configDirs{"XDG_CONFIG_DIRS", m_dir.File("config").c_str()};
};

// With nothing registered, xdg-open gets the target as one argument, never
// as an option.
TEST_F(PrivateDesktop, XdgOpenWhereNothingIsRegistered) {
  WriteRecorder("bin/xdg-open");
  EXPECT_FALSE(OpenWithShell(u"--help"));
  EXPECT_FALSE(OpenWithShell(u""));
  // The space and the $(x) must arrive unchanged in one argument, hence a single bar in the
  // recorded text.
  EXPECT_TRUE(OpenWithShell(u"http://127.0.0.1/a b?c=1&d=$(x)"));
  ASSERT_TRUE(WaitForFile(m_dir.File("bin/xdg-open.opened")));
  EXPECT_EQ(ReadFile(m_dir.File("bin/xdg-open.opened")), "http://127.0.0.1/a b?c=1&d=$(x)|");
}

// The registered application comes first (xdg-open first would take the
// URL and end the search).
TEST_F(PrivateDesktop, TheRegisteredApplicationBeforeXdgOpen) {
  RegisterHttpOpener();
  WriteRecorder("bin/xdg-open");
  EXPECT_TRUE(OpenWithShell(u"http://127.0.0.1/a b?c=1"));
  ASSERT_TRUE(WaitForFile(m_dir.File("opener.opened")));
  EXPECT_EQ(ReadFile(m_dir.File("opener.opened")), "http://127.0.0.1/a b?c=1|");
}

// No registered application and no xdg-open: nothing claims success.
TEST_F(PrivateDesktop, NothingToOpenWithIsAFailure) {
  EXPECT_FALSE(OpenWithShell(u"http://127.0.0.1/nobody"));
}

// The scheme is compared without regard to case, but it must start the text and be followed by a
// colon and two slashes, so a leading space or "http:/x" is refused.
TEST(Processes, OnlyWebUrlsAreSafeToHandOut) {
  for (const char16_t* url : {u"http://a/", u"https://a/b?c", u"HTTP://A", u"HttpS://x"}) {
    EXPECT_TRUE(IsSafeExternalUrl(url)) << Utf16ToUtf8(url);
  }
  for (const char16_t* url : {u"", u"file:///etc/passwd", u"javascript:alert(1)", u"--new-window", u"/usr/bin/xterm",
                              u"http:/x", u"ftp://a", u" http://a", u"smb://host/share"}) {
    EXPECT_FALSE(IsSafeExternalUrl(url)) << Utf16ToUtf8(url);
  }
}

}  // namespace
