#include "services/session_log.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/text.h"

namespace {

SessionLog* g_log = nullptr;

void AppendNumber(std::u16string& out, std::uint64_t value, unsigned base, bool negative) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  if (negative) out += u'-';
  while (n > 0) out += static_cast<char16_t>(digits[--n]);
}

}  // namespace

SessionLog* SessionLog::Instance() {
  // The first call is made on the main thread during start-up, before any
  // other thread exists, so no lock is needed.
  if (!g_log) g_log = new SessionLog;
  return g_log;
}

void SessionLog::Destroy() {
  delete g_log;
  g_log = nullptr;
}

std::u16string FormatLogMessage(std::u16string_view format, std::initializer_list<LogArg> args) {
  std::u16string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char16_t c = format[i];
    if (c != u'%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    char16_t conversion = format[++i];
    if (conversion == u'%') {
      out += u'%';
      continue;
    }
    if (conversion != u's' && conversion != u'd' && conversion != u'x') {
      out += u'%';
      out += conversion;
      continue;
    }
    if (next == args.end()) continue;
    const LogArg& arg = *next++;
    if (arg.IsText()) {
      out += arg.Text();
    } else if (conversion == u'x') {
      AppendNumber(out, static_cast<std::uint32_t>(arg.Number()), 16, false);
    } else {
      auto value = static_cast<std::int32_t>(arg.Number());
      std::int64_t wide = value;
      AppendNumber(out, static_cast<std::uint64_t>(wide < 0 ? -wide : wide), 10, wide < 0);
    }
  }
  return out;
}

// The one output channel: off unless QVE_LOG names a file or "stderr".
void WriteLogLine(std::u16string_view line) {
  const char* target = std::getenv("QVE_LOG");
  if (!target || !*target) return;
  timeval now{};
  gettimeofday(&now, nullptr);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[40];
  std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(stamp + n, sizeof stamp - n, ".%03d ", static_cast<int>(now.tv_usec / 1000));
  std::string record = stamp + Utf16ToUtf8(line);
  if (record.empty() || record.back() != '\n') record += '\n';

  const bool toStderr = std::strcmp(target, "stderr") == 0;
  int fd = toStderr ? STDERR_FILENO : open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write per line, so lines from several threads never interleave.
  ssize_t written = write(fd, record.data(), record.size());
  (void)written;
  if (!toStderr) close(fd);
}
