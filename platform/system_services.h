// What the program asks of the operating system besides windows, graphics
// and child processes: where its executable is, whether a file exists, the
// local time, and appending to files.
#pragma once

#include <string>
#include <string_view>

#include "platform/win_types.h"

// The running executable's full path, whatever its length; empty when the
// system does not tell.
std::u16string GetExecutablePath();

// The user's home folder ($HOME, else the one the user database names);
// empty when neither is known.
std::u16string GetProfileFolder();

// Whether something (a file, a folder) exists at path.
bool PathExists(const std::u16string& path);

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// The current local date and time.
void GetLocalTime(SYSTEMTIME* time);

// Appends bytes to the file at path (in the system's encoding), creating it
// readable and writable by its owner alone. One write, so that records
// appended by several threads do not interleave. False when it cannot.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Writes bytes to the standard error stream in one write.
void WriteToStandardError(std::string_view bytes);
