#include "platform/gtk/window_icon.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

constexpr int kSmallerSizes[] = {16, 22, 24, 32, 48, 64, 128};

// _NET_WM_ICON's value: for each picture its width, its height, then its
// pixels as non-premultiplied ARGB, one to a CARDINAL (a long to Xlib).
using IconProperty = std::vector<unsigned long>;

void FreeProperty(gpointer property) { delete static_cast<IconProperty*>(property); }

void AppendPicture(GdkPixbuf* picture, IconProperty& property) {
  const int width = gdk_pixbuf_get_width(picture);
  const int height = gdk_pixbuf_get_height(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const int channels = gdk_pixbuf_get_n_channels(picture);
  const bool alpha = gdk_pixbuf_get_has_alpha(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  property.push_back(static_cast<unsigned long>(width));
  property.push_back(static_cast<unsigned long>(height));
  for (int y = 0; y < height; ++y) {
    const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += channels) {
      const unsigned long a = alpha ? p[3] : 0xFF;
      property.push_back(a << 24 | static_cast<unsigned long>(p[0]) << 16 | static_cast<unsigned long>(p[1]) << 8 | p[2]);
    }
  }
}

// Size and pixels together: two pictures alike in both need no new list.
std::size_t PictureKey(const SurfacePixels& icon) {
  std::size_t key = std::hash<std::string_view>()(std::string_view(
      reinterpret_cast<const char*>(icon.data), static_cast<std::size_t>(icon.stride) * icon.height));
  key ^= std::hash<int>()(icon.width) + 0x9e3779b9 + (key << 6) + (key >> 2);
  key ^= std::hash<int>()(icon.height) + 0x9e3779b9 + (key << 6) + (key >> 2);
  return key ? key : 1;
}

}  // namespace

void WindowIcon::Set(const SurfacePixels& icon) {
  if (!icon.data || icon.width <= 0 || icon.height <= 0) {
    Cancel();
    m_key = 0;
    Write(nullptr, 0);
    return;
  }
  const std::size_t key = PictureKey(icon);
  if (key == m_key) return;
  Cancel();
  m_key = key;
  // The pixels are borrowed for the call: the worker gets its own copy.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, icon.width, icon.height);
  cairo_surface_flush(copy);
  unsigned char* to = cairo_image_surface_get_data(copy);
  const int toStride = cairo_image_surface_get_stride(copy);
  for (int y = 0; y < icon.height; ++y) {
    std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride, icon.data + static_cast<std::ptrdiff_t>(y) * icon.stride,
                static_cast<std::size_t>(icon.width) * 4);
  }
  cairo_surface_mark_dirty(copy);
  m_pending = g_cancellable_new();
  GTask* task = g_task_new(nullptr, m_pending, Scaled, this);
  g_task_set_task_data(task, copy, reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
  g_task_run_in_thread(task, Scale);
  g_object_unref(task);
}

void WindowIcon::Cancel() {
  if (!m_pending) return;
  g_cancellable_cancel(m_pending);
  g_clear_object(&m_pending);
}

// On the worker: the picture as a pixbuf (unpremultiplied), its smaller
// sizes scaled from it, and the property's value made of them all.
void WindowIcon::Scale(GTask* task, gpointer, gpointer picture, GCancellable*) {
  auto* surface = static_cast<cairo_surface_t*>(picture);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  auto* property = new IconProperty;
  if (GdkPixbuf* icon = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height)) {
    AppendPicture(icon, *property);
    for (int size : kSmallerSizes) {
      if (size >= width || size >= height) break;
      GdkPixbuf* smaller = gdk_pixbuf_scale_simple(icon, size, size, GDK_INTERP_HYPER);
      AppendPicture(smaller, *property);
      g_object_unref(smaller);
    }
    g_object_unref(icon);
  }
  g_task_return_pointer(task, property, FreeProperty);
}

// Back on the UI thread. A cancelled task's window may be gone: `self` is
// touched only when the task stood to the end. The property is written
// straight to the window: GTK's own icon list would also paint the old
// WM_HINTS icon pixmap, milliseconds on the window's way to the screen, for
// managers that no longer exist.
void WindowIcon::Scaled(GObject*, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  auto* property = static_cast<IconProperty*>(g_task_propagate_pointer(G_TASK(result), &error));
  if (error) {
    g_error_free(error);
    return;
  }
  auto* owner = static_cast<WindowIcon*>(self);
  g_clear_object(&owner->m_pending);
  owner->Write(property->empty() ? nullptr : property->data(), static_cast<int>(property->size()));
  FreeProperty(property);
}

void WindowIcon::Write(const unsigned long* values, int count) {
  GtkWidget* widget = GTK_WIDGET(m_window);
  gtk_widget_realize(widget);
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window) return;
  GdkDisplay* display = gdk_window_get_display(window);
  const Atom name = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_ICON");
  if (values) {
    XChangeProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), name, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
  } else {
    XDeleteProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), name);
  }
}
