// The program's icon (resource ICON 128) as a window icon of a given size.
#pragma once

#include "platform/win_types.h"

constexpr int kAppIconId = 128;
// The size of the small icon of skinned windows (title bars, logos).
constexpr int kSmallAppIconSize = 24;

// The application icon scaled to size x size pixels, or none when the
// resource is missing or not an image. The caller destroys it.
HICON LoadAppIcon(int size);
