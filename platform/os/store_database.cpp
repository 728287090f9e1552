/*
 * Judges a database file with SQLite's own check and moves it out of the way by renaming. The
 * check goes in stages: file type and size first, then the verdict row or the error code. The two
 * entry points share no state, only the path they are given.
 */
#include "platform/os/store_database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

constexpr const char* kJournals[] = {"-journal", "-wal", "-shm"};

bool Exists(const std::string& path) {
  struct stat info;
  // Only ENOENT counts as free; a name that cannot be examined is treated as taken.
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
  return stamp;
}

}  // namespace

StoreDatabaseState CheckStoreDatabase(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? StoreDatabaseState::kAbsent : StoreDatabaseState::kUnsure;
  if (!S_ISREG(info.st_mode)) return StoreDatabaseState::kBroken;
  // An empty file is an empty database to SQLite.
  if (info.st_size == 0) return StoreDatabaseState::kSound;
  sqlite3* db = nullptr;
  int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::string verdict;
  if (result == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    result = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (result == SQLITE_OK) {
      result = sqlite3_step(statement);
      if (result == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  // A row carries either "ok" or the first problem found; without a row the error code decides.
  if (result == SQLITE_ROW) return verdict == "ok" ? StoreDatabaseState::kSound : StoreDatabaseState::kBroken;
  // The low byte of an extended code is its primary code: 267 & 0xFF = 11, SQLITE_CORRUPT. Others,
  // such as SQLITE_BUSY, say nothing about the content.
  const int primary = result & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? StoreDatabaseState::kBroken
                                                                : StoreDatabaseState::kUnsure;
}

std::string SetAsideStoreDatabase(const std::string& path) {
  const std::string base = path + ".broken-" + LocalTimeStamp();
  std::string aside = base;
  for (int copy = 2; copy < 100; ++copy) {
    bool taken = Exists(aside);
    for (const char* journal : kJournals) taken = taken || Exists(aside + journal);
    if (!taken) break;
    aside = base + "-" + std::to_string(copy);
  }
  // Checked again because the loop can end on "-99" untested, and rename would replace an existing
  // file.
  if (Exists(aside) || std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
  for (const char* journal : kJournals) {
    if (Exists(path + journal)) std::rename((path + journal).c_str(), (aside + journal).c_str());
  }
  return aside;
}
