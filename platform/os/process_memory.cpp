/*
 * Offers two Windows-style process calls on top of glibc's heap trim, accepting one pseudo-handle
 * and one pair of limits.
 */
#include "platform/os/process_memory.h"

#include <malloc.h>

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

BOOL SetProcessWorkingSetSize(HANDLE process, SIZE_T minimumSize, SIZE_T maximumSize) {
  if (process != GetCurrentProcess() || minimumSize != static_cast<SIZE_T>(-1) ||
      maximumSize != static_cast<SIZE_T>(-1)) {
    return FALSE;
  }
  malloc_trim(0);
  return TRUE;
}
