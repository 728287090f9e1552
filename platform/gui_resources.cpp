/*
 * Reports how many drawing objects the calling process has alive, or its windows, menus, timers
 * and hooks added together; another process's handle or a different flag gets 0.
 */
#include "platform/gui_resources.h"

#include "platform/gdi_internal.h"
#include "platform/process_memory.h"
#include "platform/window_internal.h"

DWORD GetGuiResources(HANDLE process, DWORD flags) {
  if (process != GetCurrentProcess()) return 0;
  switch (flags) {
    case GR_GDIOBJECTS:
      return static_cast<DWORD>(gdi::LiveObjectCount());
    case GR_USEROBJECTS: {
      const wincore::Core& c = wincore::core();
      return static_cast<DWORD>(c.windows.size() + c.menus.size() + c.timers.size() + c.hooks.size());
    }
    default:
      return 0;
  }
}
