// The floor of the window-cycle benchmark: the least a WebKitGTK program
// does to open and close game windows beside a login page. A plain window
// shows the login page; from half a second after it loaded, a second
// window (titled "bare-webkit - cycle", at the given size) opens on the
// game page (GAME_URL with the round and a slash added), ROUNDS times, the first round followed by a pause of PAUSE_MS,
// the others every INTERVAL_MS; each closes when its page calls
// window.close().
//
//   qve_bare_webkit_cycles LOGIN_URL GAME_URL ROUNDS PAUSE_MS INTERVAL_MS WIDTH HEIGHT
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

namespace {

struct Cycles {
  std::string gameUrl;
  int rounds = 0;
  int round = 0;
  guint pauseMs = 0;
  guint intervalMs = 0;
  int width = 0;
  int height = 0;
  bool started = false;
};

void CloseGame(WebKitWebView* view, gpointer) { gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view))); }

gboolean NextRound(gpointer data) {
  auto* cycles = static_cast<Cycles*>(data);
  if (++cycles->round > cycles->rounds) return G_SOURCE_REMOVE;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webkit - cycle");
  gtk_window_set_default_size(GTK_WINDOW(window), cycles->width, cycles->height);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "close", G_CALLBACK(CloseGame), nullptr);
  const std::string url = cycles->gameUrl + std::to_string(cycles->round) + "/";
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
  gtk_widget_show_all(window);
  g_timeout_add(cycles->round == 1 ? cycles->pauseMs : cycles->intervalMs, NextRound, cycles);
  return G_SOURCE_REMOVE;
}

void LoginLoaded(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* cycles = static_cast<Cycles*>(data);
  if (event != WEBKIT_LOAD_FINISHED || cycles->started) return;
  cycles->started = true;
  g_timeout_add(500, NextRound, cycles);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) return 2;
  Cycles cycles;
  cycles.gameUrl = argv[2];
  cycles.rounds = std::atoi(argv[3]);
  cycles.pauseMs = static_cast<guint>(std::atoi(argv[4]));
  cycles.intervalMs = static_cast<guint>(std::atoi(argv[5]));
  cycles.width = std::atoi(argv[6]);
  cycles.height = std::atoi(argv[7]);
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webkit");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 416, 320);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(LoginLoaded), &cycles);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
