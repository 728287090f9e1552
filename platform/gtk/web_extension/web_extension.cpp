// The program's part of every web process: it decides, where the frame is
// known, which frames get the program's script objects, and carries their
// calls to the program over the bridge channel (platform/gtk/bridge_channel.h)
// while the page waits.
//
// - The main frame of a page the program admits gets the names the program
//   binds in its document, each method a native function; window.close()
//   asks the program. Nothing of the bridge is page script: a page can
//   neither read a secret nor reroute a call, and redefining prompt or
//   anything else changes nothing.
// - Every other frame gets no names. A frame of another origin than its
//   page (and every frame that is not plainly of the page's origin, such as
//   data:, blob: or about:blank ones) shows no dialogs: alert, confirm and
//   prompt answer as if dismissed.
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string g_address;
std::string g_token;
int g_socket = -1;

bool WriteAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, char* out, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = recv(fd, out + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool SendFrame(int fd, const std::string& payload) {
  std::uint32_t length = static_cast<std::uint32_t>(payload.size());
  return WriteAll(fd, std::string(reinterpret_cast<const char*>(&length), sizeof length) + payload);
}

bool ReceiveFrame(int fd, std::string* payload) {
  std::uint32_t length = 0;
  if (!ReadAll(fd, reinterpret_cast<char*>(&length), sizeof length) || length > (16u << 20)) return false;
  payload->assign(length, '\0');
  return ReadAll(fd, payload->data(), length);
}

// The channel, opened on first use; -1 when the program cannot be reached.
int Channel() {
  if (g_socket >= 0 || g_address.empty()) return g_socket;
  // The program's abstract socket: a NUL, then its name.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (g_address.size() + 1 > sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path + 1, g_address.data(), g_address.size());
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + g_address.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || !SendFrame(fd, g_token)) {
    close(fd);
    return -1;
  }
  g_socket = fd;
  return g_socket;
}

// One call to the program, waiting for its answer: the bridge's JSON reply,
// or "null" when the program cannot answer.
std::string Ask(guint64 page, bool mainFrame, const char* frameUrl, const std::string& call) {
  int fd = Channel();
  std::string reply;
  const std::string request = std::to_string(page) + "\n" + (mainFrame ? "1" : "0") + "\n" +
                              (frameUrl ? frameUrl : "") + "\n" + call;
  if (fd < 0 || !SendFrame(fd, request) || !ReceiveFrame(fd, &reply)) {
    if (fd >= 0) close(fd);
    g_socket = -1;
    return "null";
  }
  return reply;
}

std::string JsonString(JSCContext* context, const char* text) {
  JSCValue* value = jsc_value_new_string(context, text ? text : "");
  char* json = jsc_value_to_json(value, 0);
  std::string out = json ? json : "\"\"";
  g_free(json);
  g_object_unref(value);
  return out;
}

// What a native function of the bridge calls: the page whose main frame
// it was made in, and the object and method.
struct Binding {
  guint64 page;
  std::string object;
  std::string method;
};

void FreeBinding(gpointer data) { delete static_cast<Binding*>(data); }

WebKitWebPage* PageById(guint64 id);

// The arguments as a JSON array. One without a JSON form (a cyclic object
// such as the page's window) goes as null, as undefined and functions do,
// instead of the page getting the serializer's TypeError.
std::string ArgumentsJson(JSCContext* context, GPtrArray* arguments) {
  std::string json = "[";
  for (guint i = 0; i < arguments->len; ++i) {
    char* item = jsc_value_to_json(static_cast<JSCValue*>(g_ptr_array_index(arguments, i)), 0);
    if (!item) jsc_context_clear_exception(context);
    json += (i ? "," : "") + std::string(item ? item : "null");
    g_free(item);
  }
  return json + "]";
}

// A method call of page script: [object, method, arguments] to the program,
// its result or its error back into the page.
JSCValue* CallProgram(GPtrArray* arguments, gpointer data) {
  const auto* binding = static_cast<const Binding*>(data);
  JSCContext* context = jsc_context_get_current();
  WebKitWebPage* page = PageById(binding->page);
  // The program judges the page by what its main frame shows now.
  const char* mainUrl = page ? webkit_web_page_get_uri(page) : nullptr;
  if (!mainUrl) {
    jsc_context_throw(context, "The program is not available here");
    return jsc_value_new_undefined(context);
  }
  std::string call = "[" + JsonString(context, binding->object.c_str()) + "," +
                     JsonString(context, binding->method.c_str()) + "," + ArgumentsJson(context, arguments) + "]";
  std::string text = Ask(binding->page, true, mainUrl, call);
  JSCValue* reply = jsc_value_new_from_json(context, text.c_str());
  JSCValue* result = nullptr;
  if (reply && jsc_value_is_object(reply) && jsc_value_object_has_property(reply, "e")) {
    JSCValue* error = jsc_value_object_get_property(reply, "e");
    char* message = jsc_value_to_string(error);
    jsc_context_throw(context, message);
    g_free(message);
    g_object_unref(error);
  } else if (reply && jsc_value_is_object(reply) && jsc_value_object_has_property(reply, "v")) {
    result = jsc_value_object_get_property(reply, "v");
  } else {
    jsc_context_throw(context, "The program is not available here");
  }
  if (reply) g_object_unref(reply);
  return result ? result : jsc_value_new_undefined(context);
}

JSCValue* Function(JSCContext* context, const char* name, Binding* binding) {
  return jsc_value_new_function_variadic(context, name, G_CALLBACK(CallProgram), binding, FreeBinding,
                                         JSC_TYPE_VALUE);
}

void DefineProgramObjects(JSCContext* context, WebKitWebPage* page, const char* frameUrl) {
  const guint64 id = webkit_web_page_get_id(page);
  std::string text = Ask(id, true, frameUrl, "[\"\",\"\",[]]");
  JSCValue* reply = jsc_value_new_from_json(context, text.c_str());
  JSCValue* names = reply && jsc_value_is_object(reply) ? jsc_value_object_get_property(reply, "v") : nullptr;
  if (!names || !jsc_value_is_object(names)) {
    if (names) g_object_unref(names);
    if (reply) g_object_unref(reply);
    return;
  }
  JSCValue* global = jsc_context_get_global_object(context);
  const auto flags = static_cast<JSCValuePropertyFlags>(JSC_VALUE_PROPERTY_CONFIGURABLE | JSC_VALUE_PROPERTY_WRITABLE);
  gchar** objectNames = jsc_value_object_enumerate_properties(names);
  for (gchar** name = objectNames; name && *name; ++name) {
    JSCValue* methods = jsc_value_object_get_property(names, *name);
    JSCValue* target = jsc_value_new_object(context, nullptr, nullptr);
    JSCValue* lengthValue = jsc_value_object_get_property(methods, "length");
    const int count = jsc_value_is_number(lengthValue) ? jsc_value_to_int32(lengthValue) : 0;
    g_object_unref(lengthValue);
    for (int i = 0; i < count; ++i) {
      JSCValue* method = jsc_value_object_get_property_at_index(methods, static_cast<guint>(i));
      char* methodName = jsc_value_to_string(method);
      JSCValue* function = Function(context, methodName, new Binding{id, *name, methodName});
      jsc_value_object_set_property(target, methodName, function);
      g_object_unref(function);
      g_free(methodName);
      g_object_unref(method);
    }
    jsc_value_object_define_property_data(global, *name, flags, target);
    g_object_unref(target);
    g_object_unref(methods);
  }
  g_strfreev(objectNames);
  // window.close() asks the program, which decides for its window: WebKit
  // itself lets page script close only a window that script opened, or one
  // with a single history entry, and drops other calls without a signal.
  JSCValue* closer = Function(context, "close", new Binding{id, "", "close"});
  jsc_value_object_define_property_data(global, "close", flags, closer);
  g_object_unref(closer);
  g_object_unref(global);
  g_object_unref(names);
  g_object_unref(reply);
}

// The origin of a web URL ("http://host:port"); empty for any other URL.
std::string WebOrigin(const char* url) {
  if (!url) return "";
  GUri* uri = g_uri_parse(url, G_URI_FLAGS_NONE, nullptr);
  if (!uri) return "";
  std::string origin;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (scheme && host && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0)) {
    int port = g_uri_get_port(uri);
    if (port < 0) port = g_ascii_strcasecmp(scheme, "https") == 0 ? 443 : 80;
    char* lowerScheme = g_ascii_strdown(scheme, -1);
    char* lowerHost = g_ascii_strdown(host, -1);
    origin = std::string(lowerScheme) + "://" + lowerHost + ":" + std::to_string(port);
    g_free(lowerScheme);
    g_free(lowerHost);
  }
  g_uri_unref(uri);
  return origin;
}

JSCValue* Dismissed(GPtrArray*, gpointer data) {
  JSCContext* context = jsc_context_get_current();
  const char* answer = static_cast<const char*>(data);
  if (std::strcmp(answer, "false") == 0) return jsc_value_new_boolean(context, FALSE);
  if (std::strcmp(answer, "null") == 0) return jsc_value_new_null(context);
  return jsc_value_new_undefined(context);
}

// Dialogs of this frame answer at once, as if the user dismissed them, and
// stay so: the properties can be neither changed nor deleted.
void SilenceDialogs(JSCContext* context) {
  JSCValue* global = jsc_context_get_global_object(context);
  const struct {
    const char* name;
    const char* answer;
  } dialogs[] = {{"alert", "undefined"}, {"confirm", "false"}, {"prompt", "null"}};
  for (const auto& dialog : dialogs) {
    JSCValue* function = jsc_value_new_function_variadic(context, dialog.name, G_CALLBACK(Dismissed),
                                                         const_cast<char*>(dialog.answer), nullptr, JSC_TYPE_VALUE);
    jsc_value_object_define_property_data(global, dialog.name, JSC_VALUE_PROPERTY_ENUMERABLE, function);
    g_object_unref(function);
  }
  g_object_unref(global);
}

void WindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  const char* url = webkit_frame_get_uri(frame);
  if (webkit_frame_is_main_frame(frame)) {
    DefineProgramObjects(context, page, url);
  } else {
    const std::string pageOrigin = WebOrigin(webkit_web_page_get_uri(page));
    const std::string frameOrigin = WebOrigin(url);
    if (frameOrigin.empty() || frameOrigin != pageOrigin) SilenceDialogs(context);
  }
  g_object_unref(context);
}

GHashTable* Pages() {
  static GHashTable* pages = g_hash_table_new(g_int64_hash, g_int64_equal);
  return pages;
}

WebKitWebPage* PageById(guint64 id) {
  gint64 key = static_cast<gint64>(id);
  return static_cast<WebKitWebPage*>(g_hash_table_lookup(Pages(), &key));
}

void PageGone(gpointer data, GObject*) {
  g_hash_table_remove(Pages(), data);
  g_free(data);
}

void PageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  auto* key = g_new(gint64, 1);
  *key = static_cast<gint64>(webkit_web_page_get_id(page));
  g_hash_table_insert(Pages(), key, page);
  g_object_weak_ref(G_OBJECT(page), PageGone, key);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* data) {
  const gchar* address = nullptr;
  const gchar* token = nullptr;
  if (data && g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE("(ss)"))) {
    g_variant_get(const_cast<GVariant*>(data), "(&s&s)", &address, &token);
    g_address = address;
    g_token = token;
  }
  g_signal_connect(extension, "page-created", G_CALLBACK(PageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(WindowObjectCleared),
                   nullptr);
}
