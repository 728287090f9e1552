/*
 * Answers system queries with direct POSIX calls, converting UTF-16 paths to UTF-8 on the way in
 * and results back on the way out. The functions keep no state between calls, and failures to
 * find, read or append come back as an empty string, false or a status. Reading a small file is
 * the staged one: its kind and size are judged before and after the open, and the read itself is
 * bounded.
 */
#include "platform/os/system_services.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/base/text.h"

std::u16string GetProfileFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return Utf8ToUtf16(home);
  // The entry lives in storage that later password lookups may overwrite, so the folder is
  // converted at once.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return Utf8ToUtf16(entry->pw_dir);
  }
  return u"";
}

std::u16string GetExecutablePath() {
  // The link's target can be any length; grow until readlink fits.
  std::string buffer(256, '\0');
  while (true) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return u"";
    // readlink cuts silently and adds no terminator, so a full buffer may mean a cut path: 256
    // bytes returned for 256 asked leads to another try with 512.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return Utf8ToUtf16(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// access follows links, so a dangling link counts as absent.
bool PathExists(const std::u16string& path) { return access(Utf16ToUtf8(path).c_str(), F_OK) == 0; }

namespace {

SmallFileRead KindOf(const struct stat& info, std::size_t maxBytes) {
  if (!S_ISREG(info.st_mode)) return SmallFileRead::NotRegular;
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return SmallFileRead::TooLarge;
  return SmallFileRead::Read;
}

}  // namespace

SmallFileRead ReadSmallFile(const std::u16string& path, std::size_t maxBytes, std::string* bytes) {
  // Cleared first, so every result other than Read leaves it empty.
  bytes->clear();
  const std::string name = Utf16ToUtf8(path);
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? SmallFileRead::Missing : SmallFileRead::Unreadable;
  }
  // Looked at before the open, which for a device can already do something.
  if (SmallFileRead kind = KindOf(info, maxBytes); kind != SmallFileRead::Read) return kind;
  // Non-blocking, and checked again on the descriptor: the path may have
  // been replaced by a FIFO in the meantime.
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? SmallFileRead::Missing : SmallFileRead::Unreadable;
  SmallFileRead result = fstat(fd, &info) == 0 ? KindOf(info, maxBytes) : SmallFileRead::Unreadable;
  // One byte more than allowed tells a file that grew since.
  std::string content(maxBytes + 1, '\0');
  std::size_t got = 0;
  // With maxBytes 10 the buffer holds 11: a 10-byte file ends with got at 10, while one grown to
  // 12 stops at 11 and becomes TooLarge.
  while (result == SmallFileRead::Read && got < content.size()) {
    const ssize_t n = read(fd, content.data() + got, content.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = SmallFileRead::Unreadable;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (result == SmallFileRead::Read && got > maxBytes) result = SmallFileRead::TooLarge;
  if (result == SmallFileRead::Read) {
    content.resize(got);
    *bytes = std::move(content);
  }
  return result;
}

void GetLocalTime(SYSTEMTIME* time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

bool AppendToFile(const std::string& path, std::string_view bytes) {
  // O_APPEND places each write at the current end of the file; the mode matters only when the file
  // is created.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ssize_t written = write(fd, bytes.data(), bytes.size());
  close(fd);
  // A short write also answers false, though part of the bytes is then already in the file.
  return written == static_cast<ssize_t>(bytes.size());
}

void WriteToStandardError(std::string_view bytes) {
  ssize_t written = write(STDERR_FILENO, bytes.data(), bytes.size());
  (void)written;
}
