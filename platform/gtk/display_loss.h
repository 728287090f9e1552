// The X server can go away under a running program: its session ended, the
// server crashed or was killed. Xlib then calls its I/O error handler, which
// must not return; GDK's own ends the process at once with code 1, and in
// the client nothing said why.
#pragma once

// The exit code of a program whose display went away.
inline constexpr int kExitDisplayLost = 2;

// Once the display is open: when the connection to any X server breaks,
// report is called with that display's name, then the process ends with
// kExitDisplayLost. Nothing else runs: every window, and the toolkit with
// them, went with the display.
void ExitWhenTheDisplayGoes(void (*report)(const char* displayName));
