// The client's executable: the application object, the window backend and
// the browser engine, then the framework's run.
#include "app/browser_app.h"
#include "platform/browser_engine.h"
#include "platform/gtk/backend_choice.h"
#include "platform/gtk/webkit_engine.h"

// The one application object; constructing it selects the build's game.
CQVEBrowserApp theApp;

int main(int argc, char** argv) {
  if (ChooseWindowBackend(&argc, &argv) == BackendKind::Gtk) SetBrowserEngineFactory(CreateWebKitEngine);
  return AfxWinMain();
}
