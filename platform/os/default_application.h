// The desktop's own choice of program for a URI (its registered handler for
// the scheme or the file's type), asked without any helper program.
#pragma once

#include <string>

// Starts the desktop's default application for uri ("https://...",
// "file:///..."). False, with nothing started, when no application is
// registered for it or it could not be started.
bool OpenWithDefaultApplication(const std::u16string& uri);
