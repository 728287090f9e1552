#include "services/ini_file.h"

#include <limits>
#include <string>

#include "platform/base/text.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

int ParseInt(std::u16string_view value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) negative = value[i++] == u'-';
  // The negative range reaches one further than the positive one.
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
  long long magnitude = 0;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - u'0');
    if (magnitude > limit) magnitude = limit;
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

int ReadIniInt(const std::u16string& path, std::u16string_view section, std::u16string_view key,
               int defaultValue, SmallFileRead* fileState) {
  std::string bytes;
  const SmallFileRead state = ReadSmallFile(path, kIniFileMaxBytes, &bytes);
  if (fileState) *fileState = state;
  if (state != SmallFileRead::Read) return defaultValue;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  const std::u16string text = Utf8ToUtf16(bytes);

  bool inSection = false;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t eol = text.find(u'\n', pos);
    if (eol == std::u16string::npos) eol = text.size();
    std::u16string_view line = Trim(std::u16string_view(text).substr(pos, eol - pos));
    pos = eol + 1;
    if (line.empty() || line.front() == u';' || line.front() == u'#') continue;
    if (line.front() == u'[') {
      std::size_t close = line.find(u']');
      if (close == std::u16string_view::npos) continue;
      inSection = EqualsIgnoreCase(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    std::size_t eq = line.find(u'=');
    if (!inSection || eq == std::u16string_view::npos) continue;
    if (!EqualsIgnoreCase(Trim(line.substr(0, eq)), key)) continue;
    std::u16string_view value = Trim(line.substr(eq + 1));
    return value.empty() ? defaultValue : ParseInt(value);
  }
  return defaultValue;
}
