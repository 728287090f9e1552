/*
 * Builds a map from X window id to stacking index, taking the window manager's list first and the
 * root's children from XQueryTree when that list can't be read. Indices from the two sources count
 * different windows, so compare them only within one returned map.
 */
#include "platform/gtk/server_stacking.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include "platform/gtk/x_error_trap.h"

namespace {

// The manager's _NET_CLIENT_LIST_STACKING, bottom first; false without one.
bool ManagerStacking(Display* display, Window root, Atom list, std::unordered_map<unsigned long, long>* places) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, list, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data) !=
          Success ||
      !data) {
    return false;
  }
  // Xlib hands format 32 items over as an array of longs, which is why the cast to Window holds on
  // 64-bit too. An empty list of the right type still counts as an answer.
  const bool ok = type == XA_WINDOW && format == 32;
  if (ok) {
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) (*places)[windows[i]] = static_cast<long>(i);
  }
  XFree(data);
  return ok;
}

}  // namespace

std::unordered_map<unsigned long, long> ServerStackingPlaces(GdkDisplay* gdkDisplay) {
  std::unordered_map<unsigned long, long> places;
  if (!GDK_IS_X11_DISPLAY(gdkDisplay)) return places;
  XErrorTrap trap(gdkDisplay);
  Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
  const Window root = DefaultRootWindow(display);
  const Atom list = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "_NET_CLIENT_LIST_STACKING");
  if (ManagerStacking(display, root, list, &places)) return places;
  Window rootReturn = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return places;
  // XQueryTree lists children bottom to top, so a higher index means nearer the top here as well.
  for (unsigned int i = 0; i < count; ++i) places[children[i]] = static_cast<long>(i);
  if (children) XFree(children);
  return places;
}
