#include "platform/gtk/gtk_backend_start.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/gtk_start.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// GDK_BACKEND outranks the program's own choice; one that rules out X11
// (a Wayland-only setting of the desktop) would leave us no display, so it
// is dropped and the session's XWayland serves us. The web processes
// inherit the same environment.
void DropBackendsWithoutX11() {
  const char* wanted = std::getenv("GDK_BACKEND");
  if (wanted && !std::strstr(wanted, "x11") && !std::strstr(wanted, "*")) unsetenv("GDK_BACKEND");
}

std::string NoDisplayReason() {
  if (!IsSet("DISPLAY")) {
    if (IsSet("WAYLAND_DISPLAY") || g_strcmp0(std::getenv("XDG_SESSION_TYPE"), "wayland") == 0)
      return "needs an X display: this Wayland session offers no XWayland (DISPLAY is not set)";
    return "needs an X display (X11 or XWayland): DISPLAY is not set";
  }
  return std::string("needs an X display: cannot open \"") + std::getenv("DISPLAY") + "\"";
}

}  // namespace

std::unique_ptr<WindowBackend> StartGtkBackend(int* argc, char*** argv, std::string* whyNot) {
  // Shapes, stacking and pointer grabs are done the X11 way; a Wayland
  // session runs us through XWayland.
  DropBackendsWithoutX11();
  if (!StartGtk(argc, argv)) {
    if (whyNot) *whyNot = NoDisplayReason();
    return nullptr;
  }
  // WM_CLASS is the executable's name as it stands, so that the desktop
  // entry's StartupWMClass names it (GTK would capitalise it).
  gdk_set_program_class(g_get_prgname());
  return std::make_unique<GtkBackend>();
}
