// The one place a program picks its window backend.
#pragma once

enum class BackendKind { Headless, Gtk };

// Installs the window backend for this process and says which it is: GTK
// on X11 when a display can be opened, headless when there is none or when
// the environment asks for it (QVE_BACKEND=headless). Call once, before the
// first window is created; argc/argv may carry GTK's own options.
BackendKind ChooseWindowBackend(int* argc, char*** argv);
