// Demo web-game platform on loopback. It plays every role the client talks
// to: the portal with its login and top-up pages, the game page, the user
// centre, customer service, the game site and a social-login provider. Roles
// are told apart by the address the request arrived on (127.0.0.1 to
// 127.0.0.4) and by the Host header, as on the real platform.
//
//   qve_demo_platform [--port N] [--www DIR] [--help]
//
// Port 0 picks a free port; the "listening" line on standard output names
// the port in use. Anything else on the line is an error (exit code 2).
// Accounts: any non-empty account name with the password "123456".
#include <glib-unix.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Starts as the directory compiled in through DEMO_WWW_DIR; --www replaces it before the server
// starts. The page, script and style sheet reads all go through it.
std::string g_www = DEMO_WWW_DIR;
GMainLoop* g_loop = nullptr;

// A file that can't be opened and an empty file both come back as an empty string, so ReplyPage
// answers 500 for either.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// SOUP_MEMORY_COPY gives libsoup its own copy, so callers may pass temporary strings that die on
// return. The no-store header makes the client fetch a page again instead of showing a cached one.
void Reply(SoupServerMessage* msg, int status, const char* type, const std::string& body) {
  soup_server_message_set_status(msg, status, nullptr);
  soup_server_message_set_response(msg, type, SOUP_MEMORY_COPY, body.data(), body.size());
  soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Cache-Control", "no-store");
}

void ReplyPage(SoupServerMessage* msg, const char* file) {
  const std::string body = ReadFile(g_www + "/" + file);
  if (body.empty()) {
    Reply(msg, 500, "text/plain", std::string("missing page ") + file);
    return;
  }
  Reply(msg, 200, "text/html; charset=utf-8", body);
}

// A missing table, a missing key and an empty value all read as an empty string. The table is null
// when the request has no query string.
std::string Query(GHashTable* query, const char* key) {
  if (!query) return {};
  const char* v = static_cast<const char*>(g_hash_table_lookup(query, key));
  return v ? v : "";
}

std::string JsonEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    // The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative and would
    // be dropped with the control characters. A quote becomes backslash-quote; a newline
    // disappears.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out;
}

// The account that signed in last through the social-login provider; the
// login page picks it up when the client refreshes it.
std::string g_social_account;

// Expects a URL-encoded form. A refused login still answers with status 200, and the page must
// read the ok field to tell the two results apart.
void HandleLoginApi(SoupServerMessage* msg) {
  SoupMessageBody* request = soup_server_message_get_request_body(msg);
  GBytes* bytes = soup_message_body_flatten(request);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // The flattened body isn't promised to end in a NUL, which soup_form_decode needs, so a
  // terminated copy is decoded. An empty body may give a null pointer.
  GHashTable* form = soup_form_decode(std::string(data ? data : "", size).c_str());
  g_bytes_unref(bytes);
  const std::string account = Query(form, "account");
  const std::string password = Query(form, "password");
  g_hash_table_destroy(form);
  if (account.empty() || password != "123456") {
    Reply(msg, 200, "application/json", "{\"ok\":false,\"message\":\"账号或密码错误\"}");
    return;
  }
  // The upper bound is exclusive, so the number runs from 100000 to 999998. The token isn't
  // stored.
  Reply(msg, 200, "application/json",
        "{\"ok\":true,\"account\":\"" + JsonEscape(account) + "\",\"token\":\"demo-" +
            std::to_string(g_random_int_range(100000, 999999)) + "\"}");
}

void Handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer) {
  GUri* uri = soup_server_message_get_uri(msg);
  const std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  const std::string p = path;
  std::printf("%s %s%s\n", soup_server_message_get_method(msg), host.c_str(), p.c_str());
  std::fflush(stdout);

  if (p == "/api/login") return HandleLoginApi(msg);
  if (p == "/api/social") {
    if (!Query(query, "grant").empty()) g_social_account = Query(query, "account");
    const std::string account = g_social_account;
    if (!Query(query, "take").empty()) g_social_account.clear();
    return Reply(msg, 200, "application/json", "{\"account\":\"" + JsonEscape(account) + "\"}");
  }
  if (p == "/favicon.ico") return Reply(msg, 404, "text/plain", "");
  if (p == "/game.js") return Reply(msg, 200, "text/javascript; charset=utf-8", ReadFile(g_www + "/game.js"));
  if (p == "/report.js") return Reply(msg, 200, "text/javascript; charset=utf-8", ReadFile(g_www + "/report.js"));
  // What the game page saw, in the path, which the line above printed.
  if (p.rfind("/api/report/", 0) == 0) return Reply(msg, 204, "text/plain", "");
  if (p == "/platform.css") return Reply(msg, 200, "text/css; charset=utf-8", ReadFile(g_www + "/platform.css"));

  if (host == "127.0.0.1" && p == "/social/done") return ReplyPage(msg, "social_done.html");
  if (host == "127.0.0.2") return ReplyPage(msg, "usercenter.html");
  if (host == "127.0.0.3") return ReplyPage(msg, "service.html");
  if (host == "127.0.0.4" || p.rfind("/social/", 0) == 0) return ReplyPage(msg, "social.html");
  if (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0) return ReplyPage(msg, "gamesite.html");

  if (p.find("/commonlogin/") != std::string::npos) return ReplyPage(msg, "login.html");
  if (p.find("/game/") != std::string::npos) return ReplyPage(msg, "game.html");
  if (p == "/index.php" && Query(query, "r") == "pay/index") return ReplyPage(msg, "topup.html");
  if (p == "/status/500") return Reply(msg, 500, "text/html", "<h1>500</h1>");
  if (p == "/" || p == "/index.php") return ReplyPage(msg, "portal.html");
  Reply(msg, 404, "text/html; charset=utf-8", "<h1>404</h1>");
}

// Listens on every role's address at `port`; with port 0, at one port the
// system picks for 127.0.0.1. Returns the port, or 0 with `error` set.
guint16 ListenOnEveryAddress(SoupServer* server, guint16 port, std::string* error) {
  for (const char* address : {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    GInetAddress* inet = g_inet_address_new_from_string(address);
    GSocketAddress* socket = g_inet_socket_address_new(inet, port);
    GError* failure = nullptr;
    const bool listening = soup_server_listen(server, socket, static_cast<SoupServerListenOptions>(0), &failure);
    g_object_unref(socket);
    g_object_unref(inet);
    if (!listening) {
      *error = std::string("cannot listen on ") + address + ":" + std::to_string(port) + ": " + failure->message;
      g_error_free(failure);
      return 0;
    }
    if (port == 0) {
      GSList* uris = soup_server_get_uris(server);
      port = static_cast<guint16>(g_uri_get_port(static_cast<GUri*>(uris->data)));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
  }
  return port;
}

constexpr char kUsage[] =
    "Usage: qve_demo_platform [--port N] [--www DIR]\n"
    "Serves the demo web-game platform on 127.0.0.1 to 127.0.0.4.\n"
    "\n"
    "  --port N   the port on every address (default 18080; 0: one the system picks)\n"
    "  --www DIR  the folder of the pages served\n"
    "  --help     show this help and exit\n";

// The port of "--port": decimal digits only, 0 to 65535; -1 otherwise.
long ParsePort(const char* text) {
  if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 5) return -1;
  const long port = std::strtol(text, nullptr, 10);
  return port <= 65535 ? port : -1;
}

}  // namespace

int main(int argc, char** argv) {
  long wanted = 18080;
  // A mistyped option must not leave a server running on the default port,
  // answering whoever comes there: anything not understood ends the run.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const bool takesValue = !std::strcmp(arg, "--port") || !std::strcmp(arg, "--www");
    if (!takesValue) {
      std::fprintf(stderr, "demo platform: unknown argument \"%s\"\n%s", arg, kUsage);
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "demo platform: %s needs a value\n%s", arg, kUsage);
      return 2;
    }
    const char* value = argv[++i];
    if (!std::strcmp(arg, "--www")) {
      g_www = value;
    } else if ((wanted = ParsePort(value)) < 0) {
      std::fprintf(stderr, "demo platform: no such port \"%s\"\n", value);
      return 2;
    }
  }
  SoupServer* server = nullptr;
  guint16 port = 0;
  std::string error;
  // A picked port may be taken on one of the other addresses: pick again.
  for (int attempt = 0; attempt < (wanted == 0 ? 20 : 1) && port == 0; ++attempt) {
    if (server) g_object_unref(server);
    server = soup_server_new("server-header", "demo-platform", nullptr);
    soup_server_add_handler(server, nullptr, Handle, nullptr, nullptr);
    port = ListenOnEveryAddress(server, static_cast<guint16>(wanted), &error);
  }
  if (port == 0) {
    std::fprintf(stderr, "demo platform: %s\n", error.c_str());
    return 1;
  }
  std::printf("demo platform listening on 127.0.0.1-4 port %d\n", port);
  std::fflush(stdout);
  g_loop = g_main_loop_new(nullptr, FALSE);
  auto quit = [](gpointer) -> gboolean {
    g_main_loop_quit(g_loop);
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGTERM, quit, nullptr);
  g_unix_signal_add(SIGINT, quit, nullptr);
  g_main_loop_run(g_loop);
  g_object_unref(server);
  return 0;
}
