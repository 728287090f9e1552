/*
 * Turns paths into canonical absolute form and file URLs with GLib, converting to UTF-8 for each
 * call and back to UTF-16 afterwards.
 */
#include "platform/base/file_url.h"

#include <glib.h>

#include <memory>

#include "platform/base/text.h"

namespace {

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GString8 = std::unique_ptr<gchar, GFreeDeleter>;

}  // namespace

std::u16string TidyPath(const std::u16string& path) {
  GString8 tidy(g_canonicalize_filename(Utf16ToUtf8(path).c_str(), nullptr));
  return Utf8ToUtf16(tidy.get());
}

std::u16string FileUrlFromPath(const std::u16string& path) {
  GString8 tidy(g_canonicalize_filename(Utf16ToUtf8(path).c_str(), nullptr));
  // A canonical name is absolute, the one thing the conversion refuses.
  GString8 uri(g_filename_to_uri(tidy.get(), nullptr, nullptr));
  // A failed conversion yields null, which becomes an empty string here because Utf8ToUtf16 cannot
  // take a null pointer.
  return uri ? Utf8ToUtf16(uri.get()) : std::u16string();
}
