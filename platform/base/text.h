// Conversions at the edges: the program's text is UTF-16, libraries and
// files speak UTF-8.
#pragma once

#include <string>
#include <string_view>

// Ill-formed input never fails: broken sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
