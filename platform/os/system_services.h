// What the program asks of the operating system besides windows, graphics
// and child processes: where its executable is, whether a file exists,
// reading a small file, the local time, and appending to files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/win_types.h"

// The running executable's full path, whatever its length; empty when the
// system does not tell.
std::u16string GetExecutablePath();

// The user's home folder ($HOME, else the one the user database names);
// empty when neither is known.
std::u16string GetProfileFolder();

// Whether something (a file, a folder) exists at path.
bool PathExists(const std::u16string& path);

enum class SmallFileRead { Read, Missing, NotRegular, TooLarge, Unreadable };

// The whole content of the regular file at path (links followed) into
// bytes, when it holds at most maxBytes. Anything else is not read: a
// folder, FIFO, socket or device is never opened for reading (a FIFO would
// block until someone writes to it, a device may never end), and neither is
// a file over maxBytes.
SmallFileRead ReadSmallFile(const std::u16string& path, std::size_t maxBytes, std::string* bytes);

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
