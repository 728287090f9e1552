/*
 * Defines a GtkFixed subclass whose children are drawn and walked in an order set from outside.
 * NativeHostSetStacking stores a number on each child it is given and restacks the children's own
 * GDK windows to match; ForallStacked sorts by that number, and DrawStacked draws through the same
 * walk, so drawing and pointer order agree.
 */
#include "platform/gtk/native_host.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gtk/accessible_objects.h"

namespace {

struct QveNativeHost {
  GtkFixed parent;
};

struct QveNativeHostClass {
  GtkFixedClass parentClass;
};

GType qve_native_host_get_type();
// Defines qve_native_host_parent_class, used below, and expects the class_init and init functions
// under exactly these prefixed names.
G_DEFINE_TYPE(QveNativeHost, qve_native_host, GTK_TYPE_FIXED)

constexpr char kStackKey[] = "qve-native-host-stack";

void NoPreferredSize(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = 0;
  *natural = 0;
}

// A child that was never numbered has no data under the key, which reads as 0.
int StackIndex(GtkWidget* child) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(child), kStackKey)); }

void Collect(GtkWidget* child, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(child); }

// Every walk over the children sees them bottom first.
void ForallStacked(GtkContainer* container, gboolean internals, GtkCallback callback, gpointer data) {
  std::vector<GtkWidget*> children;
  // The parent class's forall gathers the children; gtk_container_forall here would come back into
  // this function without end.
  GTK_CONTAINER_CLASS(qve_native_host_parent_class)->forall(container, internals, Collect, &children);
  // The sort is stable, so children with equal numbers keep the order GtkFixed gave them.
  std::stable_sort(children.begin(), children.end(),
                   [](GtkWidget* a, GtkWidget* b) { return StackIndex(a) < StackIndex(b); });
  // A callback may remove (and so release) a child; each is held until
  // all have been visited.
  for (GtkWidget* child : children) g_object_ref(child);
  for (GtkWidget* child : children) callback(child, data);
  for (GtkWidget* child : children) g_object_unref(child);
}

struct DrawWalk {
  GtkContainer* container;
  cairo_t* cr;
};

// GtkFixed draws its children in the order they were added; drawing them
// bottom first puts the upper ones on top.
gboolean DrawStacked(GtkWidget* widget, cairo_t* cr) {
  DrawWalk walk{GTK_CONTAINER(widget), cr};
  // This goes through the class's forall, ForallStacked, which is what supplies the bottom-first
  // order.
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto* w = static_cast<DrawWalk*>(data);
        gtk_container_propagate_draw(w->container, child, w->cr);
      },
      &walk);
  return FALSE;
}

void qve_native_host_class_init(QveNativeHostClass* klass) {
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->get_preferred_width = NoPreferredSize;
  widget->get_preferred_height = NoPreferredSize;
  widget->draw = DrawStacked;
  GTK_CONTAINER_CLASS(klass)->forall = ForallStacked;
  gtk_widget_class_set_accessible_type(widget, HostAccessibleType());
}

void qve_native_host_init(QveNativeHost*) {}

}  // namespace

GtkWidget* NativeHostNew() { return GTK_WIDGET(g_object_new(qve_native_host_get_type(), nullptr)); }

void NativeHostSetStacking(GtkWidget* host, const std::vector<GtkWidget*>& bottomToTop) {
  // Numbering starts at 1 so that children without a number, read as 0, sort below.
  int index = 1;
  GdkWindow* below = nullptr;
  for (GtkWidget* child : bottomToTop) {
    g_object_set_data(G_OBJECT(child), kStackKey, GINT_TO_POINTER(index++));
    // A child without a window of its own would hand back its parent's window, and restacking that
    // would move the wrong one; such a child is ordered by drawing alone.
    if (!gtk_widget_get_has_window(child) || !gtk_widget_get_realized(child)) continue;
    GdkWindow* window = gtk_widget_get_window(child);
    if (below) gdk_window_restack(window, below, TRUE);
    below = window;
  }
  gtk_widget_queue_draw(host);
}
