#include "services/session_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/system_services.h"
#include "platform/base/text.h"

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
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  std::string record = stamp + Utf16ToUtf8(line);
  if (record.empty() || record.back() != '\n') record += '\n';

  // One write per line, so lines from several threads never interleave.
  if (std::strcmp(target, "stderr") == 0)
    WriteToStandardError(record);
  else
    AppendToFile(target, record);
}
