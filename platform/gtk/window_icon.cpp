#include "platform/gtk/window_icon.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {

constexpr int kSmallerSizes[] = {16, 22, 24, 32, 48, 64, 128};

void FreeIconList(gpointer icons) { g_list_free_full(static_cast<GList*>(icons), g_object_unref); }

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
    gtk_window_set_icon(m_window, nullptr);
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

// On the worker: the picture as a pixbuf (unpremultiplied) and its smaller
// sizes, largest last.
void WindowIcon::Scale(GTask* task, gpointer, gpointer picture, GCancellable*) {
  auto* surface = static_cast<cairo_surface_t*>(picture);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  GdkPixbuf* icon = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
  if (!icon) {
    g_task_return_pointer(task, nullptr, nullptr);
    return;
  }
  GList* icons = g_list_prepend(nullptr, icon);
  for (int size : kSmallerSizes) {
    if (size >= width || size >= height) break;
    icons = g_list_prepend(icons, gdk_pixbuf_scale_simple(icon, size, size, GDK_INTERP_HYPER));
  }
  g_task_return_pointer(task, icons, FreeIconList);
}

// Back on the UI thread. A cancelled task's window may be gone: `self` is
// touched only when the task stood to the end.
void WindowIcon::Scaled(GObject*, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  auto* icons = static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), &error));
  if (error) {
    g_error_free(error);
    FreeIconList(icons);
    return;
  }
  auto* owner = static_cast<WindowIcon*>(self);
  g_clear_object(&owner->m_pending);
  gtk_window_set_icon_list(owner->m_window, icons);
  FreeIconList(icons);
}
