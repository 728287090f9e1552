// The client's executable and its composition root: the command line's
// questions, the choice of the window backend and the browser engine (GTK
// on X11, WebKit), then the framework's run.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/browser_app.h"
#include "app/command_line.h"
#include "app/launcher_art.h"
#include "build_settings.h"
#include "platform/window/backend.h"
#include "platform/web/browser_engine.h"
#include "platform/gtk/display_loss.h"
#include "platform/gtk/gtk_backend_start.h"
#include "platform/gtk/stop_signals.h"
#include "platform/gtk/webkit_engine.h"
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
  // Decoded while the toolkit and the page process start.
  const LauncherArt art;
  std::string whyNot;
  std::unique_ptr<WindowBackend> backend = StartGtkBackend(&argc, &argv, &whyNot);
  if (!backend) {
    std::fprintf(stderr, "%s: %s\n", BuildSettings::kProgramName, whyNot.c_str());
    return 1;
  }
  InstallWindowBackend(std::move(backend));
  SetBrowserEngineFactory(CreateWebKitEngine);
  SetBrowserBridgeRefusal(Utf8ToUtf16(WebExtensionRefusal()));
  // Its processes come up while the program builds its windows.
  WarmUpWebKit();
  QuitOnStopSignals();
  ExitWhenTheDisplayGoes(ReportLostDisplay);
  return AfxWinMain();
}
