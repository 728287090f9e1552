#include "platform/gtk/backend_choice.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/browser_engine.h"
#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/webkit_engine.h"

BackendKind ChooseWindowBackend(int* argc, char*** argv) {
  const char* wanted = std::getenv("QVE_BACKEND");
  if (wanted && std::strcmp(wanted, "headless") == 0) return BackendKind::Headless;
  // Shapes, stacking and pointer grabs are done the X11 way; a Wayland
  // session runs us through XWayland.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(argc, argv)) return BackendKind::Headless;
  InstallWindowBackend(std::make_unique<GtkBackend>());
  SetBrowserEngineFactory(CreateWebKitEngine);
  return BackendKind::Gtk;
}
