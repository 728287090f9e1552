/*
 * Tells which responses would be saved and cancels downloads that start regardless.
 * RefuseDownloads stores one listener for the whole process and hooks the context; Started then
 * reports each download to it before cancelling.
 */
#include "platform/gtk/webkit_downloads.h"

namespace {

DownloadRefused& Listener() {
  static DownloadRefused listener = nullptr;
  return listener;
}

// Should the download still get this far, it gets no file.
gboolean RefuseDestination(WebKitDownload* download, gchar*, gpointer) {
  webkit_download_cancel(download);
  // TRUE marks the signal as handled, so WebKit's default handler picks no destination.
  return TRUE;
}

void Started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(RefuseDestination), nullptr);
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* url = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (Listener()) Listener()(webkit_download_get_web_view(download), url ? url : "");
  webkit_download_cancel(download);
}

}  // namespace

bool IsDownloadResponse(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  // A response without HTTP headers can't be marked as an attachment, so a supported type is
  // shown.
  if (!headers) return false;
  char* disposition = nullptr;
  // Case is ignored: "Attachment" matches, "inline" does not.
  bool attachment = soup_message_headers_get_content_disposition(headers, &disposition, nullptr) &&
                    g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

void RefuseDownloads(WebKitWebContext* context, DownloadRefused refused) {
  Listener() = refused;
  g_signal_connect(context, "download-started", G_CALLBACK(Started), nullptr);
}
