// Which failed loads the host answers with its error page, and how long a
// top-level load may go without an answer before it counts as failed.
#pragma once

#include "platform/base/win_types.h"

class AppConfig;

// The top-level page shows the error page for every failure the player
// can only retry: a host that cannot be found, a server error (HTTP 5xx), a
// reply that is no HTTP, a connection refused, reset or closed, no answer
// in time. A server's own answer of 4xx is its page and stays. A frame
// replaces the whole view only when its host cannot be found.
bool FailedLoadShowsErrorPage(bool topLevel, LONG status);

inline constexpr DWORD kDefaultLoadDeadlineMs = 30000;
inline constexpr int kLongestLoadDeadlineSeconds = 600;

// [Network] loadtimeout of the settings file, in seconds (1 to
// kLongestLoadDeadlineSeconds), as milliseconds; missing or out of range,
// kDefaultLoadDeadlineMs.
DWORD LoadDeadlineFromConfig(const AppConfig& config);
