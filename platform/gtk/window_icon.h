// The icon a top-level window gives the window manager (_NET_WM_ICON): the
// picture with every smaller size task bars and switchers ask for, each
// scaled down from it, so that no manager has to scale a small icon up.
// Converting and scaling a large picture takes milliseconds, so it is done
// on a worker thread while the window goes on to the screen; the finished
// property is written on the UI thread. Giving the same picture again, as a window
// does for its small and its big icon, changes nothing.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "platform/window/backend.h"

class WindowIcon {
 public:
  explicit WindowIcon(GtkWindow* window) : m_window(window) {}
  ~WindowIcon() { Cancel(); }
  WindowIcon(const WindowIcon&) = delete;
  WindowIcon& operator=(const WindowIcon&) = delete;

  // No pixels take the icon away.
  void Set(const SurfacePixels& icon);

 private:
  void Cancel();
  static void Scale(GTask* task, gpointer source, gpointer picture, GCancellable* cancellable);
  static void Scaled(GObject* source, GAsyncResult* result, gpointer self);
  // _NET_WM_ICON's `count` values; none takes the property away.
  void Write(const unsigned long* values, int count);

  GtkWindow* m_window;
  GCancellable* m_pending = nullptr;
  std::size_t m_key = 0;  // of the picture set or being scaled; 0 for none
};
