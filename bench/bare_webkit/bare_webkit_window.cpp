// The yardstick of the client benchmark: the least a program needs to show
// a web page with WebKitGTK, a plain GtkWindow holding one WebKitWebView,
// loading the URL it is given, at the size it is given (the login view's
// by default). Shown at once, or with `when-loaded` only once the page's
// load has finished, as the launcher shows itself.
//
//   qve_bare_webkit_window URL [WIDTH HEIGHT [when-loaded]]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int width = argc > 3 ? std::atoi(argv[2]) : 416;
  const int height = argc > 3 ? std::atoi(argv[3]) : 320;
  const bool whenLoaded = argc > 4 && std::strcmp(argv[4], "when-loaded") == 0;
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webkit");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  if (whenLoaded) {
    gtk_widget_show(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer window) {
                       if (event == WEBKIT_LOAD_FINISHED) gtk_widget_show(GTK_WIDGET(window));
                     }),
                     window);
  } else {
    gtk_widget_show_all(window);
  }
  gtk_main();
  return 0;
}
