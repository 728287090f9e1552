// A program under test started on the test display, stopped when the object
// goes away (SIGTERM, then SIGKILL when it has not ended within seconds). Its standard output is read line by line, so a test can wait
// for what the program reports.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <sys/types.h>
#include <vector>

class ChildProcess {
 public:
  // Starts `program` (a path, or a name looked up in PATH) with `args`,
  // DISPLAY set to the test display, and `extra_env` ("NAME=value")
  // added, each in place of an inherited value of that name (DISPLAY
  // too). Standard error goes to the file `stderr_path` when one is named.
  // Empty on failure.
  static std::unique_ptr<ChildProcess> Start(const std::string& path, const std::vector<std::string>& args,
                                             const std::vector<std::string>& extra_env = {},
                                             const std::string& stderr_path = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // The next line of output that starts with `prefix`, or nothing when the
  // program ends or falls silent for `timeout`.
  std::optional<std::string> WaitForLine(const std::string& prefix, std::chrono::milliseconds timeout);
  bool Running();
  // Waits up to `timeout` for the program to end; its exit code, or -1 when
  // it did not exit normally or was killed for outliving the wait.
  int Wait(std::chrono::milliseconds timeout);
  // Waits up to `timeout` for the program to end: its exit code (-1 when it
  // did not exit normally), or nothing while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  pid_t Pid() const { return m_pid; }

 private:
  // Notes the program's own children, which outlive it for a moment.
  void NoteDescendants();
  ChildProcess(std::string name, pid_t pid, int out_fd) : m_name(std::move(name)), m_pid(pid), out_fd_(out_fd) {}
  std::string m_name;
  pid_t m_pid = -1;
  int out_fd_ = -1;
  std::string m_buffered;
  bool m_exited = false;
  int m_exitCode = -1;
};

// The children of `parent` whose command name begins with `command` (the
// kernel keeps 15 characters of it; empty: every child).
std::vector<pid_t> ChildrenOf(pid_t parent, const std::string& command = "");

// The process's command line, its arguments between spaces; empty once it
// is gone.
std::string CommandLineOf(pid_t pid);

// The programs tests started here and the processes those started (as seen
// while they ran), ended ones left out; ended ones that came to the test
// (its subreaper) are reaped on the way.
std::vector<pid_t> ProgramsStillRunning();

// Runs xdotool on the test display with `args`; true when it exits with 0
// within 30 s (its waits, as --sync, wait for ever otherwise).
bool RunXdotool(const std::vector<std::string>& args);
