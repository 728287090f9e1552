// The client's executable: the command line's questions, the window
// backend and the browser engine, then the framework's run.
#include <cstdio>
#include <string>

#include "app/browser_app.h"
#include "app/command_line.h"
#include "build_settings.h"
#include "platform/gtk/backend_choice.h"
#include "platform/gtk/display_loss.h"
#include "platform/gtk/stop_signals.h"
#include "platform/os/system_services.h"
#include "platform/base/text.h"
#include "services/session_log.h"

// The one application object; constructing it selects the build's game.
CQVEBrowserApp theApp;

namespace {

// The last the program can say once its display is gone: the windows, and
// the usual end of the session with them, went too.
void ReportLostDisplay(const char* display) {
  WriteToStandardError(std::string(BuildSettings::kProgramName) + ": the display " + display + " went away\n");
  LogMessage(kLogDisplayLost, Utf8ToUtf16(display));
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = AnswerCommandLine(argc, argv, stdout)) return *answered;
  std::string whyNot;
  const BackendKind backend = ChooseWindowBackend(&argc, &argv, &whyNot);
  if (backend == BackendKind::Unavailable) {
    std::fprintf(stderr, "%s: %s\n", BuildSettings::kProgramName, whyNot.c_str());
    return 1;
  }
  if (backend == BackendKind::Gtk) {
    QuitOnStopSignals();
    ExitWhenTheDisplayGoes(ReportLostDisplay);
  }
  return AfxWinMain();
}
