// One client's browser, as the stored-data tests start it twice at once:
// it loads the page named on its command line into the program's browser
// host until the page's title says "done", then closes like the client.
// Exit status 0 when the page got there.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstring>

#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/webkit_engine.h"
#include "platform/text.h"
#include "tests/browser/browser_test_support.h"

TestApplication& TheTestApplication() {
  static TestApplication application;
  return application;
}

namespace {

void Pump() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool TitleIsDone(CQVEHtmlHostWnd& host) {
  HWND inner = GetWindow(host.GetControlWindow(), GW_CHILD);
  auto* view = WEBKIT_WEB_VIEW(GetWindowNativeWidget(inner));
  const char* title = view ? webkit_web_view_get_title(view) : nullptr;
  return title && std::strcmp(title, "done") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return 3;
  InstallWindowBackend(std::make_unique<GtkBackend>());
  SetBrowserEngineFactory(CreateWebKitEngine);
  TheTestApplication();

  TestOwnerWindow owner;
  CQVEHtmlHostWnd host;
  host.SetNotifySink(&owner);
  if (!owner.CreateEx(0, nullptr, u"store writer", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr) ||
      !host.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &owner, 0xFFFF)) {
    return 4;
  }
  host.NavigateTo(Utf8ToUtf16(argv[1]), 0);
  // Wakes the loop below now and then, so that its deadline holds.
  g_timeout_add(50, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < end) {
    g_main_context_iteration(nullptr, TRUE);
    Pump();
    done = TitleIsDone(host);
  }
  owner.DestroyWindow();
  Pump();
  return done ? 0 : 1;
}
