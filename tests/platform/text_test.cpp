#include "platform/base/text.h"

#include <gtest/gtest.h>

TEST(Text, RoundTripsChineseAndAstral) {
  const std::string utf8 = "游戏官网 A \xF0\x9F\x8E\xAE";
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  EXPECT_EQ(utf16.substr(0, 4), u"游戏官网");
  EXPECT_EQ(utf16.size(), 9u);  // four CJK, three ASCII, one surrogate pair
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(Text, BrokenSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  } cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xE6\xB8", u"\uFFFD"},             // truncated three-byte sequence
      {"\xC0\xAF", u"\uFFFD"},             // overlong form
      {"\xED\xA0\x80", u"\uFFFD"},         // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
  // Sequences on either side of, and across, eight- and sixteen-byte ASCII
  // blocks.
  const std::string ascii = "0123456789abcdefghijklmnopqrstuvwxyz!#$%&";
  for (size_t cut = 0; cut <= ascii.size(); ++cut) {
    const std::string head = ascii.substr(0, cut);
    const std::u16string head16(head.begin(), head.end());
    EXPECT_EQ(Utf8ToUtf16(head + "\xE6\xB8\xB8" + head), head16 + u"游" + head16) << cut;
    EXPECT_EQ(Utf8ToUtf16(head + "\xE6\xB8"), head16 + u"\uFFFD") << cut;
    EXPECT_EQ(Utf8ToUtf16(head + "\xF0\x9F\x8E\xAE"), head16 + u"\U0001F3AE") << cut;
  }
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}
