// Starting other programs and documents. Programs are started with an
// argument vector, never through a shell; a command line is split into one
// with the usual quoting rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/child_process.h"

// Splits a command line at unquoted whitespace. Double quotes group; a run
// of 2n backslashes before a quote gives n backslashes and the quote acts,
// 2n+1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// Starts argv[0] (searched on PATH when it has no "/") with the arguments,
// in directory when not empty, in a process group of its own, and does not
// wait. True when the program was started.
bool StartProgram(const std::vector<std::u16string>& argv, std::u16string_view directory);

// The command line started in directory; true when the process exists.
bool RunProcess(std::u16string_view commandLine, std::u16string_view currentDirectory);

// The file or URL opened in the desktop's default handler: the application
// the desktop registered for it, or, where none is, xdg-open. True when a
// handler was started.
bool OpenWithShell(std::u16string_view target);

// True for a URL that may be handed to an outside program on a page's
// request: http:// or https://, any case of the scheme.
bool IsSafeExternalUrl(std::u16string_view url);

// A started process the caller waits on and closes. Closing does not end
// the process.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  explicit ProcessHandle(ProcessId process);
  ProcessHandle(ProcessHandle&& other) noexcept;
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle();

  bool IsValid() const { return m_process != kNoProcess; }
  // Waits up to milliseconds for the process to end; true once it has.
  bool Wait(int milliseconds);
  // The exit status once Wait has seen the end (-1 before, or when killed).
  int ExitCode() const { return m_exitCode; }
  void Close();

 private:
  ProcessId m_process = kNoProcess;
  bool m_ended = false;
  int m_exitCode = -1;
};

// Starts program with the parameters (a command-line string) in directory,
// with no terminal input or output. An invalid handle when it cannot start.
ProcessHandle StartHiddenProcess(std::u16string_view program, std::u16string_view parameters,
                                 std::u16string_view directory);
