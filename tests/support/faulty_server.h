// A web server on 127.0.0.1 that answers each of its paths the way a
// failing platform would, one way at a time, until the path is told to be
// healthy. Every connection is served on a thread of its own, so one that
// gets no answer holds nothing up; those are let go when their path is told
// to answer otherwise, or when the server goes.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FaultyServer {
 public:
  enum class Answer { ServerError, NotHttp, Closed, Reset, Silent, Healthy };

  FaultyServer() = default;
  ~FaultyServer() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopping = true;
    }
    m_changed.notify_all();
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& connection : m_connections) connection.join();
    if (m_listener >= 0) close(m_listener);
  }
  FaultyServer(const FaultyServer&) = delete;
  FaultyServer& operator=(const FaultyServer&) = delete;

  // Listens on 127.0.0.1 at a port of the system's choice.
  bool ListenAnywhere() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
    return true;
  }
  int Port() const { return m_port; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  // How `path` (without its query) is answered from now on, and the page
  // it gets once healthy. Paths never named get 404.
  void Serve(const std::string& path, Answer answer, const std::string& html = "") {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      Path& served = m_paths[path];
      served.answer = answer;
      if (!html.empty()) served.html = html;
    }
    m_changed.notify_all();
  }
  // The requests for `path` answered so far with `answer`.
  int Answered(const std::string& path, Answer answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths[path].answered[answer];
  }

 private:
  struct Path {
    Answer answer = Answer::Healthy;
    std::string html;
    std::map<Answer, int> answered;
  };

  void Accept() {
    while (true) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
      }
      pollfd ready{m_listener, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_connections.emplace_back([this, connection] { ServeConnection(connection); });
    }
  }

  void ServeConnection(int connection) {
    timeval wait{5, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // The whole request is read first: unread bytes at the close would turn
    // every close into a reset.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) {
        close(connection);
        return;
      }
      request.append(buffer, static_cast<size_t>(got));
    }
    const size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    const std::string path = target.substr(0, target.find('?'));

    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_paths.find(path);
    if (found == m_paths.end()) {
      lock.unlock();
      Send(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      close(connection);
      return;
    }
    Path& served = found->second;
    const Answer answer = served.answer;
    const std::string html = served.html;
    ++served.answered[answer];
    switch (answer) {
      case Answer::ServerError:
        lock.unlock();
        Send(connection, "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n"
                         "Connection: close\r\n\r\n500");
        break;
      case Answer::NotHttp:
        lock.unlock();
        Send(connection, "\x16\x03\x01 this is no HTTP at all\r\n\r\n");
        break;
      case Answer::Closed:
        break;
      case Answer::Reset: {
        // A close with no lingering sends the peer a reset.
        linger now{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        break;
      }
      case Answer::Silent:
        m_changed.wait(lock, [&] { return m_stopping || m_paths[path].answer != Answer::Silent; });
        break;
      case Answer::Healthy:
        lock.unlock();
        Send(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                         "Content-Length: " + std::to_string(html.size()) + "\r\nConnection: close\r\n\r\n" + html);
        break;
    }
    close(connection);
  }

  static void Send(int connection, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  int m_listener = -1;
  int m_port = 0;
  std::thread m_acceptor;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::string, Path> m_paths;
  std::vector<std::thread> m_connections;
  bool m_stopping = false;
};
