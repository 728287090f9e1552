// A program of the build started as a user starts it: a child process with
// a chosen environment, its output gathered until it ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

struct Outcome {
  int exitCode = -1;  // -1: killed or still running at the deadline
  std::string out;    // standard output and error, interleaved
  std::string err;    // standard error alone
};

// Runs program with only `env` (plus PATH and a private HOME) for at most
// `deadline`, then kills it.
inline Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                          std::vector<std::string> env,
                          std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  env.push_back(std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
  // Lives until the function returns, so the folder outlasts the child that uses it as HOME.
  const TempDir home;
  env.push_back("HOME=" + home.path());
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  // Pointers are taken only once the vector is complete; a later insertion could move the strings
  // and leave argv dangling.
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  Outcome outcome;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the copies dup2 makes as 1
  // and 2 stay open there.
  if (pipe2(outPipe, O_CLOEXEC) != 0) return outcome;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write ends, or the reads below would never see end of file and
  // each run would last until the deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned == 0) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    pollfd streams[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    char buffer[4096];
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        kill(pid, SIGKILL);
        break;
      }
      // A timeout or an interrupted poll goes back to the deadline check.
      if (poll(streams, 2, static_cast<int>(left.count())) <= 0) continue;
      for (pollfd& stream : streams) {
        // A closed pipe may report POLLHUP without POLLIN; reading then returns 0 and marks the
        // end.
        if (stream.fd < 0 || !(stream.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = read(stream.fd, buffer, sizeof buffer);
        if (n <= 0) {
          // poll skips negative descriptors. The pipe end itself is still held in outPipe or
          // errPipe and closed after the loop.
          stream.fd = -1;
          continue;
        }
        outcome.out.append(buffer, static_cast<std::size_t>(n));
        if (&stream == &streams[1]) outcome.err.append(buffer, static_cast<std::size_t>(n));
      }
    }
    int status = 0;
    // Reaps the child, also after SIGKILL, so no zombie is left.
    waitpid(pid, &status, 0);
    // Death by a signal is not an exit, so exitCode stays -1.
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  }
  close(outPipe[0]);
  close(errPipe[0]);
  return outcome;
}

// Counts newline characters, so an unterminated last line adds nothing: "a\nb" gives 1.
inline int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}
