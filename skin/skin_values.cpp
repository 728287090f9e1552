/*
 * Turns attribute text into numbers, colours, pairs, rectangles, anchor bits and flags; the number
 * readers ignore whatever follows the part they understand. Decimal text goes through ReadDecimal,
 * which reports where it stopped so that the list and RGB readers can look for a comma exactly
 * there, while hexadecimal text goes through ParseHex. Nothing is kept between calls. Parsed
 * rectangles still hold their raw negative coordinates; ResolveSkinRect is a separate step for
 * when the reference size is known.
 */
#include "skin/skin_values.h"

#include <cstdint>
#include <limits>

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Hexadecimal digits after optional whitespace and an optional "0x"; more
// than eight digits saturate at 0xFFFFFFFF.
int ParseHex(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  // ParseSkinNumber has already removed one prefix, so this second chance makes "#0xFF" read as
  // 255.
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = HexDigit(text[i]);
    if (d < 0) break;
    value = value * 16 + static_cast<std::uint64_t>(d);
    // Clamping after each digit keeps the next multiplication by 16 inside 64 bits, however long
    // the text is.
    if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
  }
  // Values above 0x7FFFFFFF come out negative: "#FFFFFFFF" gives -1, which as a colour equals
  // CLR_NONE.
  return static_cast<int>(static_cast<std::uint32_t>(value));
}

// A decimal integer from pos: whitespace, sign, digits. Sets *end after the
// last digit and returns false when there are no digits.
bool ReadDecimal(std::u16string_view text, size_t pos, int* value, size_t* end) {
  size_t i = pos;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  size_t digits = i;
  std::int64_t magnitude = 0;
  // One more than the largest int, so that -2147483648 survives the clamp; the positive side is
  // cut back by one below.
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - u'0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  // Leaves both outputs untouched, so callers set their own defaults first.
  if (i == digits) return false;
  std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<int>::max()) signedValue = std::numeric_limits<int>::max();
  *value = static_cast<int>(signedValue);
  *end = i;
  return true;
}

// Up to count comma-separated decimals into out; the count read.
int ReadDecimalList(std::u16string_view text, int* const* out, int count) {
  size_t pos = 0;
  int read = 0;
  while (read < count) {
    int value = 0;
    size_t end = 0;
    if (!ReadDecimal(text, pos, &value, &end)) break;
    *out[read++] = value;
    // The comma must follow the digits directly, while whitespace after it is skipped by the next
    // read: "1, 2" counts 2, but "1 ,2" counts 1.
    if (end >= text.size() || text[end] != u',') break;
    pos = end + 1;
  }
  return read;
}

}  // namespace

int ParseSkinNumber(std::u16string_view text) {
  // The prefix must be the very first character. With a space before it the text is read as
  // decimal, finds no digits and gives 0.
  if (!text.empty() && text[0] == u'#') return ParseHex(text.substr(1));
  if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) return ParseHex(text.substr(2));
  return ParseSkinDecimal(text);
}

int ParseSkinDecimal(std::u16string_view text) {
  int value = 0;
  size_t end = 0;
  return ReadDecimal(text, 0, &value, &end) ? value : 0;
}

COLORREF ParseSkinColor(std::u16string_view text) {
  // This match is case-sensitive, unlike the keywords: "rgb(1,2,3)" is read as a plain number and
  // gives 0.
  if (text.substr(0, 4) != u"RGB(") return static_cast<COLORREF>(ParseSkinNumber(text));
  int parts[3] = {0, 0, 0};
  size_t pos = 4;
  for (int i = 0; i < 3; ++i) {
    size_t end = 0;
    if (!ReadDecimal(text, pos, &parts[i], &end)) return CLR_NONE;
    if (i < 2) {
      if (end >= text.size() || text[end] != u',') return CLR_NONE;
      pos = end + 1;
    }
  }
  // Each part keeps its low eight bits, so 256 becomes 0. Red lands in the lowest byte:
  // "RGB(255,0,0)" is 0x000000FF.
  return RGB(static_cast<BYTE>(parts[0]), static_cast<BYTE>(parts[1]), static_cast<BYTE>(parts[2]));
}

int ParseSkinPair(std::u16string_view text, int* x, int* y) {
  if (text.empty()) return 0;
  *x = 0;
  *y = 0;
  int* const out[] = {x, y};
  return ReadDecimalList(text, out, 2);
}

int ParseSkinRect(std::u16string_view text, RECT* rect) {
  if (text.empty()) return 0;
  *rect = RECT{};
  int* const out[] = {&rect->left, &rect->top, &rect->right, &rect->bottom};
  return ReadDecimalList(text, out, 4);
}

DWORD ParseSkinAnchors(std::u16string_view text, DWORD fallback) {
  RECT r;
  if (ParseSkinRect(text, &r) != 4) return fallback;
  // Unsigned arithmetic: a value other than 0 or 1 spills into the
  // neighbouring bits, and negative values must not be shifted as signed.
  const auto left = static_cast<DWORD>(r.left);
  const auto top = static_cast<DWORD>(r.top);
  const auto right = static_cast<DWORD>(r.right);
  const auto bottom = static_cast<DWORD>(r.bottom);
  // Builds the word from the highest bit down: "1,0,1,0" goes 0, 1, 2, 5, which is left plus
  // right. "2,0,0,0" gives 2, the same as top alone.
  return ((((bottom << 1) | right) << 1 | top) << 1) | left;
}

bool SkinKeywordEquals(std::u16string_view text, std::u16string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (FoldAscii(text[i]) != FoldAscii(keyword[i])) return false;
  }
  return true;
}

void ParseSkinFlag(std::u16string_view text, bool* setting) {
  if (SkinKeywordEquals(text, u"true")) {
    *setting = true;
  } else if (SkinKeywordEquals(text, u"false")) {
    *setting = false;
  }
}

int ResolveEdge(int value, int extent) {
  if (value >= 0) return value;
  // Computed in 64 bits so that extreme values cannot overflow before the clamps. With extent 100,
  // -1 is the far edge 100 and -11 is 90.
  std::int64_t resolved = static_cast<std::int64_t>(extent) + value + 1;
  if (resolved < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (resolved > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(resolved);
}

RECT ResolveSkinRect(const RECT& rect, int width, int height) {
  return RECT{ResolveEdge(rect.left, width), ResolveEdge(rect.top, height), ResolveEdge(rect.right, width),
              ResolveEdge(rect.bottom, height)};
}
