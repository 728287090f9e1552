// A server on 127.0.0.1 that answers every request the way a failing
// platform would, one way at a time, until it is told to be healthy. Each
// connection is served on a thread of its own, so a connection that gets
// no answer holds nothing up; those are let go when the server goes.
#pragma once

#include <gio/gio.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

class FaultyServer {
 public:
  enum class Answer { ServerError, NotHttp, Closed, Reset, Silent, Healthy };

  FaultyServer() {
    m_service = g_threaded_socket_service_new(8);
    g_signal_connect(m_service, "run", G_CALLBACK(Run), this);
  }
  ~FaultyServer() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    m_changed.notify_all();
    g_socket_service_stop(G_SOCKET_SERVICE(m_service));
    g_socket_listener_close(G_SOCKET_LISTENER(m_service));
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_serving == 0; });
    lock.unlock();
    g_object_unref(m_service);
  }
  FaultyServer(const FaultyServer&) = delete;
  FaultyServer& operator=(const FaultyServer&) = delete;

  // Listens on 127.0.0.1 at a port of the system's choice.
  bool ListenAnywhere() {
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* wanted = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    const bool ok = g_socket_listener_add_address(G_SOCKET_LISTENER(m_service), wanted, G_SOCKET_TYPE_STREAM,
                                                  G_SOCKET_PROTOCOL_TCP, nullptr, &bound, nullptr);
    g_object_unref(wanted);
    g_object_unref(loopback);
    if (!ok) return false;
    m_port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    g_socket_service_start(G_SOCKET_SERVICE(m_service));
    return true;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  void SetAnswer(Answer answer) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_answer = answer;
    }
    m_changed.notify_all();
  }
  // What a healthy server sends for every path.
  void SetPage(const std::string& html) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_page = html;
  }

 private:
  static gboolean Run(GThreadedSocketService*, GSocketConnection* connection, GObject*, FaultyServer* self) {
    {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      ++self->m_serving;
    }
    self->Serve(connection);
    {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      --self->m_serving;
    }
    self->m_changed.notify_all();
    return TRUE;
  }

  void Serve(GSocketConnection* connection) {
    GSocket* socket = g_socket_connection_get_socket(connection);
    g_socket_set_timeout(socket, 5);
    // The whole request is read first: unread bytes at the close would
    // turn every close into a reset.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const gssize got = g_socket_receive(socket, buffer, sizeof buffer, nullptr, nullptr);
      if (got <= 0) return;
      request.append(buffer, static_cast<size_t>(got));
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    const Answer answer = m_answer;
    const std::string page = m_page;
    switch (answer) {
      case Answer::ServerError:
        lock.unlock();
        Send(socket, "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n"
                     "Connection: close\r\n\r\n500");
        break;
      case Answer::NotHttp:
        lock.unlock();
        Send(socket, "\x16\x03\x01 this is no HTTP at all\r\n\r\n");
        break;
      case Answer::Closed:
        break;
      case Answer::Reset: {
        // A close with no lingering sends the peer a reset.
        struct linger now {1, 0};
        setsockopt(g_socket_get_fd(socket), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        break;
      }
      case Answer::Silent:
        // Holds the connection open with no answer until the server goes
        // or is told to answer otherwise.
        m_changed.wait(lock, [this] { return m_stopping || m_answer != Answer::Silent; });
        break;
      case Answer::Healthy:
        lock.unlock();
        Send(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                         std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
        break;
    }
    g_socket_close(socket, nullptr);
  }

  static void Send(GSocket* socket, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const gssize n = g_socket_send(socket, bytes.data() + sent, bytes.size() - sent, nullptr, nullptr);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  GSocketService* m_service = nullptr;
  guint16 m_port = 0;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  Answer m_answer = Answer::Healthy;
  std::string m_page;
  bool m_stopping = false;
  int m_serving = 0;
};
