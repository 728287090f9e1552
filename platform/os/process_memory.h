// The process's memory, as far as the program manages it: trimming the
// working set after large releases (window destruction, page loads).
#pragma once

#include <cstddef>

#include "platform/base/win_types.h"

using SIZE_T = std::size_t;

// A handle that stands for the calling process.
HANDLE GetCurrentProcess();
// With both limits (SIZE_T)-1 the process gives back the memory it can:
// freed heap pages return to the system. Other limits are not supported
// and answer FALSE.
BOOL SetProcessWorkingSetSize(HANDLE process, SIZE_T minimumSize, SIZE_T maximumSize);
