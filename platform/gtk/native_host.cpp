#include "platform/gtk/native_host.h"

#include <gtk/gtk.h>

namespace {

struct QveNativeHost {
  GtkFixed parent;
};

struct QveNativeHostClass {
  GtkFixedClass parentClass;
};

GType qve_native_host_get_type();
G_DEFINE_TYPE(QveNativeHost, qve_native_host, GTK_TYPE_FIXED)

void NoPreferredSize(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = 0;
  *natural = 0;
}

void qve_native_host_class_init(QveNativeHostClass* klass) {
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->get_preferred_width = NoPreferredSize;
  widget->get_preferred_height = NoPreferredSize;
}

void qve_native_host_init(QveNativeHost*) {}

}  // namespace

GtkWidget* NativeHostNew() { return GTK_WIDGET(g_object_new(qve_native_host_get_type(), nullptr)); }
