// The GTK window backend, offered to a program's composition root, which
// installs it (InstallWindowBackend) and picks the browser engine.
#pragma once

#include <memory>
#include <string>

#include "platform/window/backend.h"

// Starts GTK on X11 (directly or through XWayland) and makes the GTK
// backend over it. When no X display can be opened it makes none, answers
// null and puts in whyNot one line saying what is missing. Call once,
// before the first window is created; argc/argv may carry GTK's own
// options.
std::unique_ptr<WindowBackend> StartGtkBackend(int* argc, char*** argv, std::string* whyNot = nullptr);
