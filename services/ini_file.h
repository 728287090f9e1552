// A small reader of INI-format files (UTF-8, "[section]" headers,
// "key=value" lines, ';' and '#' comments). Section and key names compare
// without regard to ASCII case; a malformed line is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/os/system_services.h"

// A settings file holds a few keys: anything larger is not one.
inline constexpr std::size_t kIniFileMaxBytes = 64 * 1024;

// The integer value of key in section: leading whitespace, optional sign,
// decimal digits. Missing file, section or key, or an empty value, give
// defaultValue; a value without digits gives 0. Only a regular file of at
// most kIniFileMaxBytes is read; anything else gives defaultValue too, and
// how the file was found goes to fileState when it is given.
int ReadIniInt(const std::u16string& path, std::u16string_view section, std::u16string_view key,
               int defaultValue, SmallFileRead* fileState = nullptr);
