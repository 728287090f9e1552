/*
 * Turns SIGTERM, SIGINT and SIGHUP into a posted quit message through GLib sources that stay
 * installed after firing.
 */
#include "platform/gtk/stop_signals.h"

#include <glib-unix.h>

#include <csignal>
#include <initializer_list>

#include "platform/window/window.h"

namespace {

gboolean Quit(gpointer) {
  PostQuitMessage(0);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void QuitOnStopSignals() {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, Quit, nullptr);
}
