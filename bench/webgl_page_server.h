// The pages of the WebGL benchmark, served on 127.0.0.1 at a port the
// system picks: the scene, a login page that opens the scene in the
// client's game window (the client takes this server for its platform), and
// /result, where a scene reports its figures as query fields. Each
// connection gets one answer and is closed, on a thread of its own, so a
// connection the engine opens ahead and never uses holds nothing up.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class WebGlPageServer {
 public:
  using Fields = std::map<std::string, std::string>;

  // `pages` is the folder holding scene.html and launcher.html.
  explicit WebGlPageServer(const std::string& pages)
      : m_scene(ReadFile(pages + "/scene.html")), m_launcher(ReadFile(pages + "/launcher.html")) {}
  ~WebGlPageServer() {
    m_stopping = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    std::vector<std::thread> connections;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      connections.swap(m_connections);
    }
    for (std::thread& connection : connections) connection.join();
    if (m_listener >= 0) close(m_listener);
  }
  WebGlPageServer(const WebGlPageServer&) = delete;
  WebGlPageServer& operator=(const WebGlPageServer&) = delete;

  // Listens on 127.0.0.1; the port, or 0 when it cannot (or a page is missing).
  int Listen() {
    if (m_scene.empty() || m_launcher.empty()) return 0;
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return 0;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
    return m_port;
  }

  // The scene's path with its query: the run it reports for and the seconds
  // it measures frames for.
  static std::string ScenePath(const std::string& run, int seconds) {
    return "/webgl/scene?run=" + run + "&seconds=" + std::to_string(seconds);
  }
  // What the login page opens next, and at which page size.
  void OpenFromLogin(const std::string& scenePath, int width, int height) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginScene = scenePath;
    m_loginWidth = width;
    m_loginHeight = height;
  }

  // The fields the scene of `run` reported, waiting up to `timeout`.
  std::optional<Fields> WaitForResult(const std::string& run, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_reported.wait_for(lock, timeout, [&] { return m_results.count(run) > 0; })) return std::nullopt;
    return m_results[run];
  }

 private:
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static Fields QueryFields(const std::string& query) {
    Fields fields;
    std::istringstream parts(query);
    for (std::string part; std::getline(parts, part, '&');) {
      const size_t equals = part.find('=');
      if (equals != std::string::npos) fields[part.substr(0, equals)] = part.substr(equals + 1);
    }
    return fields;
  }

  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }

  void Accept() {
    while (!m_stopping) {
      pollfd waiting{m_listener, POLLIN, 0};
      if (poll(&waiting, 1, 100) <= 0) continue;
      const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      std::lock_guard<std::mutex> lock(m_mutex);
      m_connections.emplace_back([this, connection] { Serve(connection); });
    }
  }

  void Serve(int connection) {
    std::string request;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (request.find("\r\n\r\n") == std::string::npos && !m_stopping &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd readable{connection, POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      request.append(buffer, static_cast<size_t>(got));
    }
    std::istringstream line(request);
    std::string method, target;
    line >> method >> target;
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    const std::string query = mark == std::string::npos ? "" : target.substr(mark + 1);
    std::string status = "200 OK", body;
    if (path.find("/commonlogin") != std::string::npos) {
      body = m_launcher;
      std::lock_guard<std::mutex> lock(m_mutex);
      Replace(body, "SCENE_PATH", m_loginScene);
      Replace(body, "SCENE_WIDTH", std::to_string(m_loginWidth));
      Replace(body, "SCENE_HEIGHT", std::to_string(m_loginHeight));
    } else if (path == "/webgl/scene") {
      body = m_scene;
    } else if (path == "/result") {
      Fields fields = QueryFields(query);
      status = "204 No Content";
      std::lock_guard<std::mutex> lock(m_mutex);
      m_results[fields["run"]] = fields;
      m_reported.notify_all();
    } else {
      status = "404 Not Found";
    }
    const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n" +
                              "Cache-Control: no-store\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    for (size_t sent = 0; sent < reply.size();) {
      const ssize_t put = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) break;
      sent += static_cast<size_t>(put);
    }
    close(connection);
  }

  const std::string m_scene;
  const std::string m_launcher;
  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::thread m_acceptor;
  std::mutex m_mutex;
  std::condition_variable m_reported;
  std::vector<std::thread> m_connections;
  std::map<std::string, Fields> m_results;
  std::string m_loginScene;
  int m_loginWidth = 0;
  int m_loginHeight = 0;
};
