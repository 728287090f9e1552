// One client's browser, as the stored-data tests start it twice at once
// and the extension-folder tests start it from a folder of their own: it
// loads the page named on its command line into the program's browser host,
// which admits the page's host to the bridge, until the page's title says
// "done" (or "missing ...", which it prints), then closes like the client.
// Exit status 0 for "done".
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/gtk/gtk_backend.h"
#include "platform/gtk/gtk_start.h"
#include "platform/gtk/webkit_engine.h"
#include "platform/base/text.h"
#include "tests/browser/browser_test_support.h"

// Last: X11's headers define names such as Bool.
#include <gdk/gdkx.h>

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

std::string Title(CQVEHtmlHostWnd& host) {
  HWND inner = GetWindow(host.GetControlWindow(), GW_CHILD);
  auto* view = WEBKIT_WEB_VIEW(GetWindowNativeWidget(inner));
  const char* title = view ? webkit_web_view_get_title(view) : nullptr;
  return title ? title : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (!StartGtk(nullptr, nullptr)) return 3;
  // Two writers share the display: a request that meets a window of the
  // other one just as it goes must not end this one.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  InstallWindowBackend(std::make_unique<GtkBackend>());
  SetBrowserEngineFactory(CreateWebKitEngine);
  TheTestApplication();

  TestOwnerWindow owner;
  CQVEHtmlHostWnd host;
  host.SetNotifySink(&owner);
  // The page's host is the platform's, as a client's own pages are.
  GUri* page = g_uri_parse(argv[1], G_URI_FLAGS_NONE, nullptr);
  if (!page) return 2;
  ScriptAccessPolicy access;
  access.AllowHost(Utf8ToUtf16(std::string(g_uri_get_host(page)) + ":" + std::to_string(g_uri_get_port(page))));
  host.SetScriptAccess(access);
  g_uri_unref(page);
  if (!owner.CreateEx(0, nullptr, u"store writer", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr) ||
      !host.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &owner, 0xFFFF)) {
    return 4;
  }
  host.NavigateTo(Utf8ToUtf16(argv[1]), 0);
  // Wakes the loop below now and then, so that its deadline holds.
  g_timeout_add(50, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string title;
  while (title != "done" && title.rfind("missing", 0) != 0 && std::chrono::steady_clock::now() < end) {
    g_main_context_iteration(nullptr, TRUE);
    Pump();
    title = Title(host);
  }
  owner.DestroyWindow();
  Pump();
  if (title != "done") std::fprintf(stderr, "store writer: the page ended with \"%s\"\n", title.c_str());
  return title == "done" ? 0 : 1;
}
