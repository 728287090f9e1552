// The order the X server shows top-level windows in, as a window manager
// keeps it: restacking is only asked for where ours are out of order,
// since some managers take any restack request for a raise over every
// other program's windows.
#pragma once

#include <gdk/gdk.h>

#include <unordered_map>

// Each top-level window's place in the stacking order, bottom first: the
// manager's client list when it keeps one, else the root's children (no
// manager, or one that announces no order). Windows not in it are absent.
std::unordered_map<unsigned long, long> ServerStackingPlaces(GdkDisplay* display);
