#include "services/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/text.h"

extern char** environ;

namespace {

// Starts argv with posix_spawnp. glibc reports a failed exec (a missing
// program, a directory that does not exist) as the spawn's own error, so a
// pid means the program runs. -1 when it could not start.
pid_t Spawn(const std::vector<std::u16string>& argv, std::u16string_view directory, bool hidden) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<std::string> args;
  args.reserve(argv.size());
  for (const std::u16string& a : argv) {
    // A NUL would silently cut the argument short.
    if (a.find(u'\0') != std::u16string::npos) return -1;
    args.push_back(Utf16ToUtf8(a));
  }
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const std::string dir = Utf16ToUtf8(directory);
  if (dir.find('\0') != std::string::npos) return -1;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  if (hidden) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // The child inherits no descriptor beyond the standard three.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0].c_str(), &actions, &attr, pointers.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Nobody waits for a detached start; collect its exit so it leaves no zombie.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && (line[i] == u' ' || line[i] == u'\t')) ++i;
    if (i >= n) break;
    std::u16string arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      char16_t c = line[i];
      if (c == u'\\') {
        std::size_t run = 0;
        while (i + run < n && line[i + run] == u'\\') ++run;
        if (i + run < n && line[i + run] == u'"') {
          arg.append(run / 2, u'\\');
          i += run;
          if (run % 2 == 1) {
            arg += u'"';
            ++i;
          }
        } else {
          arg.append(run, u'\\');
          i += run;
        }
      } else if (c == u'"') {
        quoted = !quoted;
        ++i;
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

bool StartProgram(const std::vector<std::u16string>& argv, std::u16string_view directory) {
  pid_t pid = Spawn(argv, directory, false);
  if (pid < 0) return false;
  ReapInBackground(pid);
  return true;
}

bool RunProcess(std::u16string_view commandLine, std::u16string_view currentDirectory) {
  return StartProgram(SplitCommandLine(commandLine), currentDirectory);
}

bool OpenWithShell(std::u16string_view target) {
  // A target that starts with '-' would reach the handler as an option.
  if (target.empty() || target.front() == u'-') return false;
  return StartProgram({u"xdg-open", std::u16string(target)}, {});
}

bool IsSafeExternalUrl(std::u16string_view url) {
  return StartsWithIgnoreCase(url, u"http://") || StartsWithIgnoreCase(url, u"https://");
}

ProcessHandle::ProcessHandle(pid_t pid) : pid_(pid) {}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(other.pid_), ended_(other.ended_), exitCode_(other.exitCode_) {
  other.pid_ = -1;
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    Close();
    pid_ = other.pid_;
    ended_ = other.ended_;
    exitCode_ = other.exitCode_;
    other.pid_ = -1;
  }
  return *this;
}

ProcessHandle::~ProcessHandle() { Close(); }

bool ProcessHandle::Wait(int milliseconds) {
  if (!IsValid()) return false;
  if (ended_) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      ended_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    if (r < 0 && errno != EINTR) {
      // Someone else collected it: it has ended all the same.
      ended_ = true;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ProcessHandle::Close() {
  if (IsValid() && !ended_) ReapInBackground(pid_);
  pid_ = -1;
  ended_ = false;
  exitCode_ = -1;
}

ProcessHandle StartHiddenProcess(std::u16string_view program, std::u16string_view parameters,
                                 std::u16string_view directory) {
  std::vector<std::u16string> argv{std::u16string(program)};
  for (std::u16string& a : SplitCommandLine(parameters)) argv.push_back(std::move(a));
  pid_t pid = Spawn(argv, directory, true);
  return pid < 0 ? ProcessHandle() : ProcessHandle(pid);
}
