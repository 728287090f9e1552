// A port on 127.0.0.1 that nothing answers on yet, held by the test: a
// socket bound to it but not listening, so connections are refused and no
// other program on the machine can take the port until the test's own
// server listens on that socket.
#pragma once

#include <gio/gio.h>

class ReservedPort {
 public:
  ReservedPort() {
    m_socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
    if (!m_socket) return;
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    if (g_socket_bind(m_socket, address, FALSE, nullptr)) {
      if (GSocketAddress* bound = g_socket_get_local_address(m_socket, nullptr)) {
        m_port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
        g_object_unref(bound);
      }
    }
    g_object_unref(address);
    g_object_unref(loopback);
  }
  ~ReservedPort() {
    if (m_socket) g_object_unref(m_socket);
  }
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  // 0 when no port could be had.
  guint16 Port() const { return m_port; }
  // The bound socket, listening from now on; null when it cannot listen.
  GSocket* StartListening() { return m_socket && g_socket_listen(m_socket, nullptr) ? m_socket : nullptr; }

 private:
  GSocket* m_socket = nullptr;
  guint16 m_port = 0;
};
