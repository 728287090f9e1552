// The browser keeps its cookies in an SQLite database of its store. A file
// there that SQLite cannot read as a database (garbage, cut short, a
// folder) would leave the browser without its cookies on every run, so it
// is set aside before the browser opens the store and a fresh one is made.
#pragma once

#include <string>

enum class StoreDatabaseState {
  kAbsent,  // nothing there yet: the browser makes it
  kSound,
  kBroken,  // no database SQLite can read
  kUnsure,  // could not be told now (held by another process, no access)
};

StoreDatabaseState CheckStoreDatabase(const std::string& path);

// Renames `path`, with the journal files SQLite keeps beside it, to
// "<path>.broken-<local time>" (a "-2", "-3" ... after it when that name is
// taken), so nothing of it is lost. The new path of the database; empty
// when it could not be moved.
std::string SetAsideStoreDatabase(const std::string& path);
