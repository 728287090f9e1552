// The one place a program picks its window backend.
#pragma once

#include <string>

enum class BackendKind { Gtk, Unavailable };

// Installs the window backend for this process and says which it is: GTK
// on X11 (directly or through XWayland), with the WebKit engine, whose
// processes start at once (WarmUpWebKit). When no X display can be opened it
// installs nothing, answers Unavailable and puts in whyNot one line saying
// what is missing. Call once, before the first window is created;
// argc/argv may carry GTK's own options.
BackendKind ChooseWindowBackend(int* argc, char*** argv, std::string* whyNot = nullptr);
