// Test pages served by the tests themselves on loopback addresses.
#pragma once

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <map>
#include <string>

#include "platform/base/text.h"

// Pages by path, served on every address the server listens on.
class PageServer {
 public:
  PageServer() {
    m_server = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(m_server, nullptr, Handle, this, nullptr);
  }
  ~PageServer() { g_object_unref(m_server); }

  bool Listen(const char* address, guint16 port) {
    GInetAddress* inet = g_inet_address_new_from_string(address);
    GSocketAddress* socket = g_inet_socket_address_new(inet, port);
    GError* error = nullptr;
    bool ok = soup_server_listen(m_server, socket, static_cast<SoupServerListenOptions>(0), &error);
    if (error) g_error_free(error);
    g_object_unref(socket);
    g_object_unref(inet);
    return ok;
  }
  // Listens on a socket already bound and listening (a ReservedPort's).
  bool ListenOn(GSocket* socket) {
    GError* error = nullptr;
    const bool ok =
        socket && soup_server_listen_socket(m_server, socket, static_cast<SoupServerListenOptions>(0), &error);
    if (error) g_error_free(error);
    return ok;
  }
  // Listens on 127.0.0.1 at a port of the system's choice.
  bool ListenAnywhere() {
    GError* error = nullptr;
    if (!soup_server_listen_local(m_server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      g_error_free(error);
      return false;
    }
    GSList* uris = soup_server_get_uris(m_server);
    m_port = static_cast<guint16>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return true;
  }
  guint16 Port() const { return m_port; }
  std::u16string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return Utf8ToUtf16("http://" + host + ":" + std::to_string(m_port) + path);
  }

  std::map<std::string, std::string> pages;
  // A Cache-Control header for the paths that have one here.
  std::map<std::string, std::string> cacheControl;
  // The Content-Type of the paths that are no HTML page.
  std::map<std::string, std::string> contentTypes;
  // Further response headers of a path, by name.
  std::map<std::string, std::map<std::string, std::string>> headers;

 private:
  static void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
    auto* server = static_cast<PageServer*>(self);
    auto& pages = server->pages;
    auto it = pages.find(path);
    if (it == pages.end()) {
      soup_server_message_set_status(message, 404, nullptr);
      return;
    }
    soup_server_message_set_status(message, 200, nullptr);
    if (auto cache = server->cacheControl.find(path); cache != server->cacheControl.end()) {
      soup_message_headers_replace(soup_server_message_get_response_headers(message), "Cache-Control",
                                   cache->second.c_str());
    }
    if (auto extra = server->headers.find(path); extra != server->headers.end()) {
      for (const auto& [name, value] : extra->second) {
        soup_message_headers_replace(soup_server_message_get_response_headers(message), name.c_str(), value.c_str());
      }
    }
    auto type = server->contentTypes.find(path);
    const char* contentType = type != server->contentTypes.end() ? type->second.c_str() : "text/html; charset=utf-8";
    soup_server_message_set_response(message, contentType, SOUP_MEMORY_COPY,
                                     it->second.data(), it->second.size());
  }

  SoupServer* m_server = nullptr;
  guint16 m_port = 0;
};
