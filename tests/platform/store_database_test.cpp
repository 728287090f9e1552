/*
 * Checks the two operations of a store database module against files made in temporary folders.
 * The first test builds one file or folder per table row, from nothing at all to a truncated
 * SQLite database, and compares the state reported for it. The second moves garbage files aside
 * twice and reads them back under their new names, so it depends on the first move having freed
 * the original path.
 */
#include "platform/os/store_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A cookie database of a few pages, as the browser leaves it.
void WriteDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Inserts 400 rows whose values are 80 hex digits each (40 random bytes), 32,000 characters in
  // all, so the file spans several pages and cutting it in half loses real data.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE moz_cookies (name TEXT, value TEXT);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                         " INSERT INTO moz_cookies SELECT 'cookie' || i, hex(randomblob(40)) FROM n;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Gives an empty string when the file can't be opened, so a missing file fails a comparison with
// expected text.
std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct DatabaseCase {
  const char* what;
  std::function<void(const std::string&)> make;
  StoreDatabaseState expected;
};

TEST(StoreDatabase, OnlyWhatSqliteCannotReadCountsAsBroken) {
  const DatabaseCase cases[] = {
      {"nothing there", [](const std::string&) {}, StoreDatabaseState::kAbsent},
      {"an empty file", [](const std::string& path) { std::ofstream{path}; }, StoreDatabaseState::kSound},
      {"a database", WriteDatabase, StoreDatabaseState::kSound},
      {"random bytes",
       [](const std::string& path) {
         // The fixed seed yields the same bytes on each run.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& byte : bytes) byte = static_cast<char>(random());
         std::ofstream(path, std::ios::binary) << bytes;
       },
       StoreDatabaseState::kBroken},
      {"a database cut short",
       [](const std::string& path) {
         WriteDatabase(path);
         // The 100-byte SQLite header survives, but the extra 100 bytes end the file in the middle
         // of a page.
         fs::resize_file(path, fs::file_size(path) / 2 + 100);
       },
       StoreDatabaseState::kBroken},
      {"a database cut inside its header",
       [](const std::string& path) {
         WriteDatabase(path);
         // Shorter than the 100-byte header, so not even the header can be read whole.
         fs::resize_file(path, 60);
       },
       StoreDatabaseState::kBroken},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }, StoreDatabaseState::kBroken},
  };
  for (const DatabaseCase& row : cases) {
    // A fresh folder per row keeps files from one case out of the next.
    TempDir folder;
    const std::string path = folder.File("cookies.sqlite");
    row.make(path);
    EXPECT_EQ(CheckStoreDatabase(path), row.expected) << row.what;
    if (row.expected == StoreDatabaseState::kSound) {
      EXPECT_FALSE(fs::exists(path + "-journal")) << row.what << ": the check leaves nothing beside it";
    }
  }
}

TEST(StoreDatabase, ABrokenDatabaseIsSetAsideWithItsJournalsUnderATimedName) {
  TempDir folder;
  const std::string path = folder.File("cookies.sqlite");
  std::ofstream(path) << "first garbage";
  std::ofstream(path + "-wal") << "its journal";
  const std::string aside = SetAsideStoreDatabase(path);
  ASSERT_FALSE(aside.empty());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_EQ(Content(aside), "first garbage");
  EXPECT_EQ(Content(aside + "-wal"), "its journal");
  // cookies.sqlite.broken-YYYYMMDD-HHMMSS
  const std::string name = fs::path(aside).filename();
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  ASSERT_EQ(name.rfind("cookies.sqlite.broken-", 0), 0u) << name;
  const std::string stamp = name.substr(std::string("cookies.sqlite.broken-").size());
  // Eight date digits, a dash and six time digits make 15; a longer name is allowed, and index 8
  // is the dash.
  ASSERT_GE(stamp.size(), 15u) << name;
  EXPECT_EQ(stamp[8], '-') << name;

  // A second one within the same second keeps the first.
  fs::create_directory(path);
  // This time the path is a folder, which must move with its contents.
  std::ofstream(path + "/inside") << "second";
  const std::string second = SetAsideStoreDatabase(path);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, aside);
  EXPECT_EQ(Content(aside), "first garbage");
  EXPECT_EQ(Content(second + "/inside"), "second");
}

}  // namespace
