// A request to stop from outside (SIGTERM from a session manager or a
// service, SIGINT from a terminal, SIGHUP when the terminal goes) ends the
// program as closing it does: the message loop ends, the application's exit
// destroys its windows, releases the browser and finishes the session log,
// and the exit code is 0. The signals are taken by the GLib main loop the
// GTK backend runs, so all of that happens on the main thread, outside any
// signal handler.
#pragma once

// Call once, after the GTK backend is installed.
void QuitOnStopSignals();
