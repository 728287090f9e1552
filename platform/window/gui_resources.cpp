/*
 * Answers from totals that are kept anyway: the drawing layer's live count, or the sizes of four
 * core tables added up, so 3 windows and 2 timers give 5.
 */
#include "platform/window/gui_resources.h"

#include "platform/gdi/gdi_internal.h"
#include "platform/os/process_memory.h"
#include "platform/window/window_internal.h"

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
