// The bundled demo platform's command line: help answers and exits, and an
// argument it does not understand ends the run before anything listens.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/program/run_program.h"

namespace {

// A demo platform that did start would serve until killed at this deadline.
constexpr std::chrono::seconds kDeadline{10};

TEST(DemoPlatformProgram, HelpIsTheUsageAndServesNothing) {
  for (const char* option : {"--help", "-h"}) {
    const Outcome help = RunProgram(QVE_DEMO_PLATFORM, {"--port", "0", option}, {}, kDeadline);
    EXPECT_EQ(help.exitCode, 0) << option << "\n" << help.out;
    EXPECT_EQ(help.out.rfind("Usage: qve_demo_platform", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--port N"), std::string::npos) << help.out;
    EXPECT_TRUE(help.err.empty()) << help.err;
  }
}

TEST(DemoPlatformProgram, ArgumentsItDoesNotUnderstandFailBeforeItListens) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--help-me"}, "unknown argument \"--help-me\""},
      {{"--port", "0", "serve"}, "unknown argument \"serve\""},
      {{"--port"}, "--port needs a value"},
      {{"--port", "0", "--www"}, "--www needs a value"},
      {{"--port", "eighty"}, "no such port \"eighty\""},
      {{"--port", "65536"}, "no such port \"65536\""},
      {{"--port", "-1"}, "no such port \"-1\""},
      {{"--port", ""}, "no such port \"\""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " '" + arg + "'";
    SCOPED_TRACE(line);
    const Outcome run = RunProgram(QVE_DEMO_PLATFORM, c.args, {}, kDeadline);
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_EQ(run.err.rfind(std::string("demo platform: ") + c.says, 0), 0u) << run.err;
    EXPECT_EQ(run.out.find("listening"), std::string::npos) << run.out;
  }
}

}  // namespace
