#include "services/processes.h"

#include <string>

#include "platform/os/default_application.h"

namespace {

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
  ProcessId process = StartChildProcess(argv, directory, ChildStreams::Inherited);
  if (process == kNoProcess) return false;
  ReleaseChildProcess(process);
  return true;
}

bool RunProcess(std::u16string_view commandLine, std::u16string_view currentDirectory) {
  return StartProgram(SplitCommandLine(commandLine), currentDirectory);
}

bool OpenWithShell(std::u16string_view target) {
  // A target that starts with '-' would reach the handler as an option.
  if (target.empty() || target.front() == u'-') return false;
  if (OpenWithDefaultApplication(std::u16string(target))) return true;
  // Nothing registered with the desktop's database: xdg-open still knows a
  // browser named in $BROWSER and the openers of desktops GIO does not.
  return StartProgram({u"xdg-open", std::u16string(target)}, {});
}

bool IsSafeExternalUrl(std::u16string_view url) {
  return StartsWithIgnoreCase(url, u"http://") || StartsWithIgnoreCase(url, u"https://");
}

ProcessHandle::ProcessHandle(ProcessId process) : m_process(process) {}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : m_process(other.m_process), m_ended(other.m_ended), m_exitCode(other.m_exitCode) {
  other.m_process = kNoProcess;
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    Close();
    m_process = other.m_process;
    m_ended = other.m_ended;
    m_exitCode = other.m_exitCode;
    other.m_process = kNoProcess;
  }
  return *this;
}

ProcessHandle::~ProcessHandle() { Close(); }

bool ProcessHandle::Wait(int milliseconds) {
  if (!IsValid()) return false;
  if (!m_ended) m_ended = WaitForChildProcess(m_process, milliseconds, &m_exitCode);
  return m_ended;
}

void ProcessHandle::Close() {
  if (IsValid() && !m_ended) ReleaseChildProcess(m_process);
  m_process = kNoProcess;
  m_ended = false;
  m_exitCode = -1;
}

ProcessHandle StartHiddenProcess(std::u16string_view program, std::u16string_view parameters,
                                 std::u16string_view directory) {
  std::vector<std::u16string> argv{std::u16string(program)};
  for (std::u16string& a : SplitCommandLine(parameters)) argv.push_back(std::move(a));
  return ProcessHandle(StartChildProcess(argv, directory, ChildStreams::Discarded));
}
