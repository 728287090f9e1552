/*
 * Checks lookups in resource tables by type, number and scale, and the decoding of text resources.
 * Most tests use a small table built for them, whose contents they know exactly. The last one goes
 * through the program's own table and compares it with the manifest and the files on disk.
 */
#include "services/resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

const ResourceTable& TestResources();

namespace {

TEST(Resources, TextIsDecodedFromUtf8) {
  std::u16string text = u"unchanged";
  ASSERT_TRUE(LoadResourceTextFrom(TestResources(), 153, u"RCXML", text));
  EXPECT_EQ(text, u"<QVESkin>\u661f\u6d77 &amp; \U0001F3AE</QVESkin>");
  // Type names compare without regard to case, as resource types do.
  EXPECT_TRUE(LoadResourceTextFrom(TestResources(), 142, u"RCSMLWEB", text));
  // An empty resource counts as found: the call succeeds and clears the text left by the previous
  // load.
  EXPECT_EQ(text, u"");
}

TEST(Resources, UnknownNumberOrTypeLeavesTheOutput) {
  std::u16string text = u"unchanged";
  // The misses cover an unknown number, a type name one letter too long, one too short, and an
  // empty one, so a match on a mere prefix would be caught.
  EXPECT_FALSE(LoadResourceTextFrom(TestResources(), 154, u"RCXML", text));
  EXPECT_FALSE(LoadResourceTextFrom(TestResources(), 153, u"RCXMLX", text));
  EXPECT_FALSE(LoadResourceTextFrom(TestResources(), 153, u"RCXM", text));
  EXPECT_FALSE(LoadResourceTextFrom(TestResources(), 153, u"", text));
  EXPECT_EQ(text, u"unchanged");
  EXPECT_FALSE(LoadResourceText(-12345, u"RCXML", text));
  EXPECT_EQ(text, u"unchanged");
}

TEST(Resources, RawBytesKeepEveryByte) {
  const ResourceEntry* e = FindResourceIn(TestResources(), u"png", 7);
  ASSERT_NE(e, nullptr);
  // The length of 8 counts the zero in the middle and the final 0xff, which is not valid UTF-8.
  // Both must survive, so the lookup may neither stop at a zero nor decode.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e->data), e->size), std::string("abc\0def\xff", 8));
  EXPECT_EQ(FindResourceIn(TestResources(), u"PNG", 8), nullptr);
}

TEST(Resources, ACompanionAtTwiceTheDensityIsFoundOnlyAtItsScale) {
  const ResourceEntry* plain = FindResourceIn(TestResources(), u"PNG", 7);
  const ResourceEntry* denser = FindResourceIn(TestResources(), u"PNG", 7, 2);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(denser, nullptr);
  EXPECT_EQ(plain->scale, 1);
  EXPECT_EQ(denser->scale, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(denser->data), denser->size), "denser");
  // A scale that is not in the table finds nothing, with no fallback to a lower one.
  EXPECT_EQ(FindResourceIn(TestResources(), u"PNG", 7, 3), nullptr);
  EXPECT_EQ(FindResourceIn(TestResources(), u"RCXML", 153, 2), nullptr);
}

// Every line of the program's manifest is in the program's table with the
// bytes of its file.
TEST(Resources, ProgramTableHoldsEveryManifestFile) {
  const std::string dir = std::string(QVE_SOURCE_DIR) + "/res/";
  std::ifstream manifest(dir + "resources.manifest");
  ASSERT_TRUE(manifest);
  std::string line;
  std::size_t listed = 0;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string type, name, file;
    int number = 0;
    // Blank lines and lines starting with # are not entries and don't count towards the total.
    if (!(fields >> type) || type[0] == '#') continue;
    ASSERT_TRUE(fields >> number >> name >> file) << line;
    ++listed;
    std::ifstream in(dir + file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The scale is not a manifest field: a file name containing "@2x." marks the double-density
    // companion, which shares its number with the plain file.
    const int scale = file.find("@2x.") != std::string::npos ? 2 : 1;
    const ResourceEntry* e = FindResourceData(std::u16string(type.begin(), type.end()), number, scale);
    ASSERT_NE(e, nullptr) << line;
    EXPECT_EQ(e->size, bytes.size()) << line;
    // Compared as a plain condition so that a mismatch prints the manifest line and not the binary
    // contents.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(e->data), e->size) == bytes) << line;
  }
  // The loop proves that each listed file is in the table; the equal count also catches table
  // entries the manifest does not list.
  EXPECT_EQ(ProgramResources().count, listed);
}

}  // namespace
