// How many of the window system's objects the process holds, as a long
// session or a leak test counts them.
#pragma once

#include "platform/window/window.h"

inline constexpr DWORD GR_GDIOBJECTS = 0;
// Windows, menus, timers and hooks of the window system core.
inline constexpr DWORD GR_USEROBJECTS = 1;

// The count of `flags`' kind of object the calling process holds (stock
// objects left out); 0 for any other process or kind.
DWORD GetGuiResources(HANDLE process, DWORD flags);
