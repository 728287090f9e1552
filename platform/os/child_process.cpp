#include "platform/os/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/os/private_files.h"
#include "platform/base/text.h"

extern char** environ;

ProcessId StartChildProcess(const std::vector<std::u16string>& argv, std::u16string_view directory,
                            ChildStreams streams) {
  if (argv.empty() || argv[0].empty()) return kNoProcess;
  std::vector<std::string> args;
  args.reserve(argv.size());
  for (const std::u16string& a : argv) {
    // A NUL would silently cut the argument short.
    if (a.find(u'\0') != std::u16string::npos) return kNoProcess;
    args.push_back(Utf16ToUtf8(a));
  }
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const std::string dir = Utf16ToUtf8(directory);
  if (dir.find('\0') != std::string::npos) return kNoProcess;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  if (streams == ChildStreams::Discarded) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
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

  // glibc reports a failed exec (a missing program, a directory that does
  // not exist) as the spawn's own error, so a pid means the program runs.
  pid_t pid = -1;
  // The program keeps its own files private; what it starts for the user
  // gets the user's own mask. The child copies the mask as it is spawned.
  const mode_t privateMask = umask(UserFileCreationMask());
  int rc = posix_spawnp(&pid, args[0].c_str(), &actions, &attr, pointers.data(), environ);
  umask(privateMask);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? static_cast<ProcessId>(pid) : kNoProcess;
}

bool WaitForChildProcess(ProcessId child, int milliseconds, int* exitCode) {
  const auto pid = static_cast<pid_t>(child);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    if (r < 0 && errno != EINTR) {
      // Someone else collected it: it has ended all the same.
      *exitCode = -1;
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ReleaseChildProcess(ProcessId child) {
  const auto pid = static_cast<pid_t>(child);
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
