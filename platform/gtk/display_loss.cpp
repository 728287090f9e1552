#include "platform/gtk/display_loss.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace {

void (*g_report)(const char*) = nullptr;

int DisplayWentAway(Display* display) {
  const char* name = display ? DisplayString(display) : nullptr;
  if (g_report) g_report(name && *name ? name : "(unknown)");
  // Exit handlers would reach for the toolkit and its windows, which went
  // with the connection.
  _exit(kExitDisplayLost);
}

}  // namespace

void ExitWhenTheDisplayGoes(void (*report)(const char* displayName)) {
  g_report = report;
  XSetIOErrorHandler(DisplayWentAway);
}
