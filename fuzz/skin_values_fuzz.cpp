// Every parser accepts any text and answers within its stated range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skin/skin_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  // Byte pairs become little-endian units, so values above 0xFF occur; the next loop appends every
  // byte again singly. Bytes 41 00 42 give 0x41, then 0x41, 0x00, 0x42.
  for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char16_t>(data[i]);

  ParseSkinNumber(text);
  ParseSkinDecimal(text);
  ParseSkinColor(text);
  int x = 0, y = 0;
  int pair = ParseSkinPair(text, &x, &y);
  if (pair < 0 || pair > 2) std::abort();
  RECT r{};
  int count = ParseSkinRect(text, &r);
  if (count < 0 || count > 4) std::abort();
  // Fewer than four numbers must give back the anchors passed in.
  if (count < 4 && ParseSkinAnchors(text, 0x10) != 0x10) std::abort();
  RECT resolved = ResolveSkinRect(r, x, y);
  // A non-negative left must survive resolving, whatever x and y are.
  if (r.left >= 0 && resolved.left != r.left) std::abort();
  bool flag = false;
  ParseSkinFlag(text, &flag);
  SkinKeywordEquals(text, u"tri-state");
  return 0;
}
