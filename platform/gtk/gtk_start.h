// GTK's start for every program of the GTK backend (the client and the
// display tests alike), so that they all run GTK as the client does.
#pragma once

// gtk_init_check on X11 only, with GDK's own GL left off when nothing of
// ours draws with it; false when no X display can be opened.
bool StartGtk(int* argc, char*** argv);
