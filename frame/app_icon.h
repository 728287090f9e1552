// The program's icon (ResourceId::kAppIcon, painted again at 256 pixels as
// ResourceId::kLargeAppIcon for the sizes the small one would have to be
// scaled up to) as a window icon of a given size.
#pragma once

#include "platform/base/win_types.h"

// The size of the icon top-level windows give the window manager, which
// scales it down for task bars and switchers.
constexpr int kWindowManagerIconSize = 256;
// The size of the small icon of skinned windows (title bars, logos).
constexpr int kSmallAppIconSize = 24;

// The application icon scaled to size x size pixels, from the smallest of
// its pictures that is at least that large (else the largest), or none when
// the resource is missing or not an image. The caller destroys it. Safe on
// any thread.
HICON LoadAppIcon(int size);

// Draws the sizes windows ask for (kSmallAppIconSize and
// kWindowManagerIconSize) ahead of the first window, on a worker thread.
void PrepareAppIcons();
