// A small reader of INI-format files (UTF-8, "[section]" headers,
// "key=value" lines, ';' and '#' comments). Section and key names compare
// without regard to ASCII case; a malformed line is skipped.
#pragma once

#include <string>
#include <string_view>

// The integer value of key in section: leading whitespace, optional sign,
// decimal digits. Missing file, section or key, or an empty value, give
// defaultValue; a value without digits gives 0.
int ReadIniInt(const std::u16string& path, std::u16string_view section, std::u16string_view key,
               int defaultValue);
