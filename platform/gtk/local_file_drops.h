// A view that lets drops in opens what a drop carries as its top page. A
// local file among it is refused at the drop, here in the program: the
// page process, left to it, may let such a drop come to nothing without a
// navigation to refuse, and then nothing would tell of the refusal.
#pragma once

#include <gtk/gtk.h>

#include <string>

class CLocalFileDrops {
 public:
  // `refused` hears of each local file a drop onto view carried.
  using Refused = void (*)(void* listener, const std::string& uri);
  void Attach(GtkWidget* view, Refused refused, void* listener);
  void Detach(GtkWidget* view);

 private:
  static void DataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                           CLocalFileDrops* self);
  static gboolean Drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, CLocalFileDrops* self);

  Refused m_refused = nullptr;
  void* m_listener = nullptr;
  // The drag whose data the view was given (compared, never used) and the
  // first local file in it.
  const GdkDragContext* m_drag = nullptr;
  std::string m_localFile;
};
