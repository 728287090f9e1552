#include "platform/gtk/local_file_drops.h"

namespace {

bool IsLocalFile(const char* uri) { return uri && g_strcmp0(g_uri_peek_scheme(uri), "file") == 0; }

}  // namespace

void CLocalFileDrops::Attach(GtkWidget* view, Refused refused, void* listener) {
  m_refused = refused;
  m_listener = listener;
  // Before the view's own handlers, which these signals run last.
  g_signal_connect(view, "drag-data-received", G_CALLBACK(DataReceived), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(Drop), this);
}

void CLocalFileDrops::Detach(GtkWidget* view) { g_signal_handlers_disconnect_by_data(view, this); }

// The view asks for a drag's data as it comes over it, in every form the
// drag offers: a URI list, or text that may be a URL.
void CLocalFileDrops::DataReceived(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                                   guint, CLocalFileDrops* self) {
  if (context != self->m_drag) {
    self->m_drag = context;
    self->m_localFile.clear();
  }
  if (!self->m_localFile.empty()) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri && self->m_localFile.empty(); ++uri) {
    if (IsLocalFile(*uri)) self->m_localFile = *uri;
  }
  g_strfreev(uris);
  if (!self->m_localFile.empty()) return;
  guchar* text = gtk_selection_data_get_text(data);
  if (text) {
    gchar* stripped = g_strstrip(g_strdup(reinterpret_cast<const gchar*>(text)));
    if (IsLocalFile(stripped)) self->m_localFile = stripped;
    g_free(stripped);
    g_free(text);
  }
}

gboolean CLocalFileDrops::Drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, CLocalFileDrops* self) {
  if (context != self->m_drag || self->m_localFile.empty()) return FALSE;
  const std::string uri = std::move(self->m_localFile);
  self->m_localFile.clear();
  self->m_drag = nullptr;
  gtk_drag_finish(context, FALSE, FALSE, time);
  if (self->m_refused) self->m_refused(self->m_listener, uri);
  return TRUE;
}
