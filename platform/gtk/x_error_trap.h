// X requests on windows that may be gone (another client's, the window
// manager's frames) fail with BadWindow when the window vanished between
// two calls; GDK's default handler for such an error ends the process. An
// XErrorTrap held around those requests drops their errors instead.
#pragma once

#include <gdk/gdkx.h>

class XErrorTrap {
 public:
  explicit XErrorTrap(GdkDisplay* display) : m_display(display) { gdk_x11_display_error_trap_push(m_display); }
  ~XErrorTrap() { gdk_x11_display_error_trap_pop_ignored(m_display); }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

 private:
  GdkDisplay* m_display;
};
