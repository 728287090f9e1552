/*
 * Converts between UTF-8 and UTF-16 by way of single code points. Each direction decodes and
 * checks one character, puts U+FFFD in place of what is ill-formed, and hands the code point to
 * the matching Append helper, which does no checking itself.
 */
#include "platform/text.h"

#include <cstdint>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Above U+FFFF the offset from 0x10000 is split into two halves of ten bits: U+1F600 leaves
// 0xF600, giving 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  // No UTF-8 sequence yields more units than it has bytes, so this one reservation is enough.
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    // Skin documents are mostly ASCII: copy runs of it without decoding.
    size_t run = i;
    while (run < in.size() && static_cast<std::uint8_t>(in[run]) < 0x80) ++run;
    out.append(in.begin() + i, in.begin() + run);
    i = run;
    if (i == in.size()) break;
    const auto lead = static_cast<std::uint8_t>(in[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 233.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= in.size() || (static_cast<std::uint8_t>(in[i + j]) & 0xC0) != 0x80) break;
      cp = (cp << 6) | (static_cast<std::uint8_t>(in[i + j]) & 0x3F);
    }
    // The smallest code point each length may encode; a lower one is an overlong form, such as C0
    // 80 for zero.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (j <= static_cast<size_t>(extra) || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // j counts the lead and the continuation bytes accepted so far. The byte that broke the
      // sequence is not skipped, so a valid character starting there survives.
      i += j;
      continue;
    }
    AppendUtf16(out, cp);
    i += j;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    // The bounds test comes before the look at the next unit. A high surrogate without its partner
    // is replaced alone, and the unit after it gets its own turn.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}
