/*
 * Passes the URI to GIO's default-handler launch and reduces the outcome to true or false, freeing
 * any error.
 */
#include "platform/os/default_application.h"

#include <gio/gio.h>

#include "platform/base/text.h"

bool OpenWithDefaultApplication(const std::u16string& uri) {
  GError* error = nullptr;
  const gboolean started = g_app_info_launch_default_for_uri(Utf16ToUtf8(uri).c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return started;
}
