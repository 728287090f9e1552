#include "platform/gtk/gtk_start.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

#include "platform/gtk/webkit_compat.h"

namespace {

// Our windows draw with cairo, and web views away from the DMA-BUF
// renderer draw without hardware acceleration: GDK's GL would be unused,
// yet probing for it while the display opens costs tens of milliseconds of
// start-up. The DMA-BUF renderer (chosen by the user) needs it.
bool GdkGlUnused() {
  const char* disabled = std::getenv(kWebKitDmabufSwitch);
  return disabled && std::strcmp(disabled, "0") != 0;
}

}  // namespace

bool StartGtk(int* argc, char*** argv) {
  gdk_set_allowed_backends("x11");
  ApplyWebKitRendererWorkaround();
  // GDK reads the switch once, while it starts; dropped again afterwards so
  // that programs we start (a user's browser among them) get their GL.
  const bool switchOff = GdkGlUnused() && !std::getenv("GDK_GL");
  if (switchOff) setenv("GDK_GL", "disable", 1);
  const bool started = gtk_init_check(argc, argv) != FALSE;
  if (switchOff) unsetenv("GDK_GL");
  return started;
}
