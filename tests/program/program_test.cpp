// The client started as a child process with a chosen environment: what it
// prints and how it exits when asked for help or when it has no display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int exitCode = -1;  // -1: killed or still running at the deadline
  std::string out;    // standard output and error, interleaved
};

// Runs the client with only `env` (plus PATH and HOME) for at most 30 s.
Outcome RunClient(const std::vector<std::string>& args, std::vector<std::string> env) {
  env.push_back(std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  char home[] = "/tmp/qve-program-home-XXXXXX";
  const bool madeHome = mkdtemp(home) != nullptr;
  if (madeHome) env.push_back(std::string("HOME=") + home);
  std::vector<std::string> argStrings{QVE_CLIENT};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int fds[2];
  Outcome outcome;
  if (pipe2(fds, O_CLOEXEC) != 0) return outcome;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, QVE_CLIENT, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned == 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[4096];
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        kill(pid, SIGKILL);
        break;
      }
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      outcome.out.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  }
  close(fds[0]);
  if (madeHome) std::system((std::string("rm -rf '") + home + "'").c_str());
  return outcome;
}

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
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
