// How long the program's browser host takes from its creation to the
// document-complete of a local page, next to a bare WebKitWebView in a
// plain GtkWindow loading the same page. Both run in one process on the
// display named by QVE_TEST_DISPLAY (else DISPLAY); the ratio of the two
// times is the host's cost.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "browser/html_host_wnd.h"
#include "platform/window/backend.h"
#include "platform/gtk/gtk_backend_start.h"
#include "platform/gtk/webkit_engine.h"
#include "platform/base/text.h"

namespace {

// Turns the host's completion callback into a flag that the benchmark loop can poll.
class CompletingHost : public CQVEHtmlHostWnd {
 public:
  void OnDocumentComplete(IBrowserFrame* frame, const std::u16string& url) override {
    // The base handler runs first, so its work falls inside the measured time.
    CQVEHtmlHostWnd::OnDocumentComplete(frame, url);
    // Completion of a frame nested in the page must not end the measurement.
    if (IsTopLevelBrowser(frame)) complete = true;
  }
  bool complete = false;
};

// The display is set up once; false when there is none to run on.
bool DisplayReady() {
  // The lambda runs on the first call only and its result is kept, so a failure also makes the
  // later benchmark skip. Being called ahead of the timed loops, it keeps this start-up work out
  // of both results.
  static const bool ready = [] {
    if (const char* display = std::getenv("QVE_TEST_DISPLAY")) setenv("DISPLAY", display, 1);
    std::unique_ptr<WindowBackend> backend = std::getenv("DISPLAY") ? StartGtkBackend(nullptr, nullptr) : nullptr;
    if (!backend) return false;
    InstallWindowBackend(std::move(backend));
    SetBrowserEngineFactory(CreateWebKitEngine);
    SetBrowserBridgeRefusal(Utf8ToUtf16(WebExtensionRefusal()));
    WarmUpWebKit();
    return true;
  }();
  return ready;
}

const std::string& PageUrl() {
  // Written on the first call, then reused by both benchmarks. The stream is local to the lambda,
  // so the file is flushed and closed before a caller gets the URL.
  static const std::string url = [] {
    std::string path = "/tmp/qve-browser-bench.html";
    std::ofstream page(path);
    page << "<!DOCTYPE html><html><head><title>bench</title></head><body>";
    for (int i = 0; i < 200; ++i) page << "<p>paragraph " << i << " of the benchmark page</p>";
    page << "</body></html>";
    return "file://" + path;
  }();
  return url;
}

void Pump() {
  // Blocks until GLib has something to dispatch, so waiting does not spin; the window messages
  // queued by then are drained afterwards.
  g_main_context_iteration(nullptr, TRUE);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void BM_HostToDocumentComplete(benchmark::State& state) {
  if (!DisplayReady()) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
    CWnd owner;
    owner.CreateEx(0, nullptr, u"bench", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    CompletingHost host;
    host.InitialUrl = Utf8ToUtf16(PageUrl());
    host.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 600}, &owner, 0xFFFF);
    while (!host.complete) Pump();
    // Teardown is not timed. The non-blocking loop runs until nothing is pending, so leftover
    // events are not charged to the next round.
    state.PauseTiming();
    owner.DestroyWindow();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    state.ResumeTiming();
  }
}
// Wall-clock time is used because WebKit loads pages in separate processes, whose work this
// process's CPU time would miss.
BENCHMARK(BM_HostToDocumentComplete)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_BareWebViewToLoadFinished(benchmark::State& state) {
  if (!DisplayReady()) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    // The signal handler keeps the address of this local, so the window has to be destroyed before
    // the iteration ends.
    bool finished = false;
    // The unary plus turns the captureless lambda into a plain function pointer, which G_CALLBACK
    // can cast; the flag travels as user data instead of a capture.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                     }),
                     &finished);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), PageUrl().c_str());
    while (!finished) g_main_context_iteration(nullptr, TRUE);
    state.PauseTiming();
    gtk_widget_destroy(window);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    state.ResumeTiming();
  }
}
// Same unit, clock and iteration count as the host's benchmark, so the two times can be divided
// directly.
BENCHMARK(BM_BareWebViewToLoadFinished)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
