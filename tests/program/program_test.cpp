// The client started as a child process with a chosen environment: what it
// prints and how it exits when asked for help or when it has no display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program/run_program.h"

namespace {

Outcome RunClient(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return RunProgram(QVE_CLIENT, args, env);
}

TEST(ClientProgram, HelpAndVersionAnswerAndExitWithoutADisplay) {
  const Outcome version = RunClient({"--version"}, {});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("qveclient ", 0), 0u) << version.out;
  EXPECT_EQ(Lines(version.out), 1) << version.out;

  const Outcome help = RunClient({"--ignored", "--help"}, {});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: qveclient"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("X display"), std::string::npos) << help.out;
}

// Each case has no display to use: one line on what is missing, and an exit
// code a launcher or script can see.
TEST(ClientProgram, NoUsableDisplayIsOneLineAndAFailure) {
  struct Case {
    const char* name;
    std::vector<std::string> env;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"no display at all", {}, {}, "DISPLAY is not set"},
      {"unknown arguments are no way out", {}, {"--fullscreen", "x"}, "DISPLAY is not set"},
      {"a Wayland session without XWayland",
       {"WAYLAND_DISPLAY=qve-no-such-compositor", "XDG_SESSION_TYPE=wayland"}, {}, "no XWayland"},
      {"GDK_BACKEND=wayland and no compositor",
       {"GDK_BACKEND=wayland", "WAYLAND_DISPLAY=qve-no-such-compositor"}, {}, "no XWayland"},
      {"a display nobody serves", {"DISPLAY=:59999"}, {}, "cannot open \":59999\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunClient(c.args, c.env);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(run.out.rfind("qveclient: needs an X display", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_EQ(Lines(run.out), 1) << run.out;
  }
}

}  // namespace
