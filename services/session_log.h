// The process-wide diagnostic channel. A logging site formats and writes
// its line with LogMessage; the SessionLog object only carries the debug
// level the session's start and finish lines name, made by the
// application's start-up and destroyed at its exit. Lines go nowhere unless
// the environment variable QVE_LOG names a file (or "stderr"); then each
// line is appended there with a time stamp.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class SessionLog {
 public:
  static SessionLog* Instance();
  static void Destroy();

  std::int32_t GetDebugLevel() const { return m_debugLevel; }

 private:
  SessionLog() = default;
  std::int32_t m_debugLevel = 31;
};

// The program's log message formats.
inline constexpr char16_t kLogSessionStart[] = u">>>>>>>>>>>> SESSION START: DBG_LEVEL:%d >>>>>>>>>>>>";
inline constexpr char16_t kLogBrowserStart[] = u"Start process of Browser.";
inline constexpr char16_t kLogBrowserRelease[] = u"Release resource of browser...";
inline constexpr char16_t kLogSessionFinish[] = u"<<<<<<<<<<<< SESSION FINISH: DBG_LEVEL:%d <<<<<<<<<<<<\r\n";
inline constexpr char16_t kLogBridgeOff[] = u"The bridge is off, pages get no program objects: %s";
inline constexpr char16_t kLogNewWindow[] = u"New Window3: flags=0x%x url=%s";
inline constexpr char16_t kLogInvalidUrl[] = u"Url is invaild when before navigate: %s";
inline constexpr char16_t kLogLoadFailed[] = u"The page did not load (0x%x), the error page shows: %s";
inline constexpr char16_t kLogLoadFailedHttp[] = u"The page did not load (HTTP %d), the error page shows: %s";
inline constexpr char16_t kLogLoadUnanswered[] = u"The page did not answer within %d ms, the error page shows: %s";
inline constexpr char16_t kLogWindowSetLeft[] = u"_OnWindowSetLeft: %d";
inline constexpr char16_t kLogWindowSetTop[] = u"_OnWindowSetTop: %d";
inline constexpr char16_t kLogWindowSetWidth[] = u"_OnWindowSetWidth: %d";
inline constexpr char16_t kLogWindowSetHeight[] = u"_OnWindowSetHeight: %d";
inline constexpr char16_t kLogWindowSetResizeable[] = u"_OnWindowSetResizeable: %d";
inline constexpr char16_t kLogRefusedExternalUrl[] = u"Refused to open outside the program: %s";
inline constexpr char16_t kLogRefusedWithoutGesture[] = u"Refused to open outside without a user action: %s";
inline constexpr char16_t kLogRefusedOverLimit[] = u"Refused to open outside, too many at once: %s";
inline constexpr char16_t kLogSuppressedPageBox[] = u"Answered a page's message box without showing it, too many at once: %s";
inline constexpr char16_t kLogWebProcessTerminated[] = u"The page's process ended (%s): %s";
inline constexpr char16_t kLogRefusedDownload[] = u"Refused a download: %s";
inline constexpr char16_t kLogRefusedPrint[] = u"Refused to print the page: %s";
inline constexpr char16_t kLogRefusedLocalFile[] = u"Refused to open a local file: %s";
inline constexpr char16_t kLogRefusedForeignTopNavigation[] = u"Refused a move of the top page by a frame of another origin: %s";
inline constexpr char16_t kLogSettingsFileSkipped[] = u"Settings file %s not read, %s: every setting keeps its default";
inline constexpr char16_t kLogDisplayLost[] = u"The display %s went away: the program ends";
inline constexpr char16_t kLogUnknownComponentClass[] = u"Unknown component class %s (component id %d) skipped";

// One argument of a log line: an integer or a wide string.
class LogArg {
 public:
  LogArg(std::int32_t value) : m_number(value) {}
  LogArg(std::uint32_t value) : m_number(value) {}
  LogArg(const char16_t* text) : m_text(text ? text : u""), m_isText(true) {}
  LogArg(const std::u16string& text) : m_text(text), m_isText(true) {}
  LogArg(std::u16string_view text) : m_text(text), m_isText(true) {}

  bool IsText() const { return m_isText; }
  std::int64_t Number() const { return m_number; }
  std::u16string_view Text() const { return m_text; }

 private:
  std::int64_t m_number = 0;
  std::u16string_view m_text;
  bool m_isText = false;
};

// The wide printf convention the log uses: %s a wide string, %d a 32-bit
// signed integer, %x a 32-bit unsigned integer in lower-case hexadecimal,
// %% a percent sign. A conversion without an argument formats as nothing.
std::u16string FormatLogMessage(std::u16string_view format, std::initializer_list<LogArg> args);

void WriteLogLine(std::u16string_view line);

template <typename... Args>
void LogMessage(const char16_t* format, const Args&... args) {
  WriteLogLine(FormatLogMessage(format, {LogArg(args)...}));
}
