// The private messages of the browser host and the web windows.
#pragma once

#include "platform/base/win_types.h"

// A page asked to close its window; wParam is the host.
constexpr UINT WM_QVE_CLOSEBROWSER = 960;
// A page finished loading (readyState "complete"); wParam 1.
constexpr UINT WM_QVE_PAGECOMPLETE = 1229;
