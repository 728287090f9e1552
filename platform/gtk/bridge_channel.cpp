/*
 * Carries script calls from web processes to the program's handler over an abstract Unix socket,
 * all driven by the GLib main loop. Accept admits a peer and gives it a CBridgeConnection, which
 * gathers bytes into whole frames, spends the first on the token and passes the later ones through
 * ParseBridgeRequest to Dispatch. The handler answers through CBridgeReply, whose weak pointer
 * leads back to the connection. The map in Connections holds the lasting reference to each
 * connection, so erasing an entry is what closes one.
 */
#include "platform/gtk/bridge_channel.h"

#include <glib-unix.h>
#include <glib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {

// 16 MiB. An incoming frame that announces more ends the connection before its body is gathered.
constexpr std::uint32_t kLongestFrame = 16u << 20;

// Each draw gives its low four bits as one hex digit, so the 64 digits hold 256 bits.
std::string RandomToken() {
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 64; ++i) token.push_back(kHex[device() & 0xF]);
  return token;
}

// The socket does not block, so send may take only part of the frame; the loop goes on from what
// was sent. A 5-byte payload travels as 9 bytes.
bool SendFrame(int fd, const std::string& payload) {
  std::uint32_t length = static_cast<std::uint32_t>(payload.size());
  std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
  frame += payload;
  std::size_t sent = 0;
  while (sent < frame.size()) {
    // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and end the
    // process.
    ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The other end reads as soon as it has asked; wait for room.
      fd_set writable;
      FD_ZERO(&writable);
      FD_SET(fd, &writable);
      if (select(fd + 1, nullptr, &writable, nullptr, nullptr) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// One web process's connection: frames in, answers out.
class CBridgeConnection : public std::enable_shared_from_this<CBridgeConnection> {
 public:
  CBridgeConnection(CBridgeChannel* channel, int fd) : m_channel(channel), m_fd(fd) {}
  ~CBridgeConnection() {
    // Still set only when the connection goes outside its own end-of-watch paths; the watch holds
    // a raw pointer to this object.
    if (m_source) g_source_remove(m_source);
    close(m_fd);
  }

  void Start() { m_source = g_unix_fd_add(m_fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), Readable, this); }
  // A failed write drops the connection, which may destroy this object unless the caller holds a
  // reference.
  void Send(const std::string& reply) {
    if (!SendFrame(m_fd, reply)) Drop();
  }

 private:
  static gboolean Readable(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<CBridgeConnection*>(data);
    // Drop erases the map's reference; this one keeps the object alive until the callback returns.
    std::shared_ptr<CBridgeConnection> keep = self->shared_from_this();
    char chunk[4096];
    ssize_t n = recv(self->m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (n <= 0) {
      // Returning G_SOURCE_REMOVE already ends the watch, so the id is cleared to keep the
      // destructor from removing it again.
      self->m_source = 0;
      self->Drop();
      return G_SOURCE_REMOVE;
    }
    self->m_buffer.append(chunk, static_cast<std::size_t>(n));
    // One read may bring several frames or a piece of one. With length 5 and 7 bytes buffered, the
    // loop stops and waits for the other 2.
    while (self->m_buffer.size() >= sizeof(std::uint32_t)) {
      std::uint32_t length = 0;
      std::memcpy(&length, self->m_buffer.data(), sizeof length);
      if (length > kLongestFrame) {
        self->m_source = 0;
        self->Drop();
        return G_SOURCE_REMOVE;
      }
      if (self->m_buffer.size() < sizeof length + length) break;
      std::string frame = self->m_buffer.substr(sizeof length, length);
      self->m_buffer.erase(0, sizeof length + length);
      if (!self->Handle(frame)) {
        self->m_source = 0;
        self->Drop();
        return G_SOURCE_REMOVE;
      }
    }
    return G_SOURCE_CONTINUE;
  }

  // False ends the connection: a wrong token, or anything before it.
  bool Handle(const std::string& frame) {
    if (!m_trusted) {
      m_trusted = frame == m_channel->Token();
      return m_trusted;
    }
    BridgeRequest request;
    // A malformed request is still answered, since the page is waiting, and the connection stays
    // open.
    if (!ParseBridgeRequest(frame, &request)) {
      Send("null");
      return true;
    }
    m_channel->Dispatch(request, CBridgeReply(weak_from_this()));
    return true;
  }

  void Drop();

  CBridgeChannel* m_channel;
  int m_fd;
  unsigned m_source = 0;
  bool m_trusted = false;
  std::string m_buffer;
};

namespace {

// Allocated once and not freed, so no connection is destroyed during static teardown at exit.
std::map<CBridgeConnection*, std::shared_ptr<CBridgeConnection>>& Connections() {
  static auto* connections = new std::map<CBridgeConnection*, std::shared_ptr<CBridgeConnection>>();
  return *connections;
}

}  // namespace

void CBridgeConnection::Drop() { Connections().erase(this); }

void CBridgeReply::Send(const std::string& reply) const {
  if (std::shared_ptr<CBridgeConnection> connection = m_connection.lock()) connection->Send(reply);
}

// "7\n1\nabout:blank\n[]" gives page 7, the main frame, that URL and the call "[]". Further
// newlines belong to the call; on failure the request is left untouched.
bool ParseBridgeRequest(const std::string& frame, BridgeRequest* request) {
  std::size_t first = frame.find('\n');
  // A missing newline is passed along as npos; npos + 1 would wrap to 0 and search from the start
  // again.
  std::size_t second = first == std::string::npos ? first : frame.find('\n', first + 1);
  std::size_t third = second == std::string::npos ? second : frame.find('\n', second + 1);
  if (third == std::string::npos || first == 0) return false;
  const std::string page = frame.substr(0, first);
  // Nineteen digits always fit in 64 bits, so the conversion below cannot overflow.
  if (page.find_first_not_of("0123456789") != std::string::npos || page.size() > 19) return false;
  const std::string main = frame.substr(first + 1, second - first - 1);
  if (main != "0" && main != "1") return false;
  request->page = std::strtoull(page.c_str(), nullptr, 10);
  request->mainFrame = main == "1";
  request->frameUrl = frame.substr(second + 1, third - second - 1);
  request->call = frame.substr(third + 1);
  return true;
}

// The attempt is made once: a failure is remembered as null, and a channel that listens lives as
// long as the process.
CBridgeChannel* CBridgeChannel::Instance() {
  static CBridgeChannel* channel = [] {
    std::unique_ptr<CBridgeChannel> made(new CBridgeChannel());
    return made->Listen() ? made.release() : nullptr;
  }();
  return channel;
}

// An abstract socket: it leaves nothing on disk, whichever way the process
// ends. Other users may see its name but not speak: the peer's user is
// checked at every connection and the token on its first frame.
bool CBridgeChannel::Listen() {
  m_address = "qve-bridge-" + RandomToken().substr(0, 16);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, m_address.data(), m_address.size());
  // Abstract names are counted, not terminated: the leading NUL and 27 characters here. Passing
  // the whole structure's size would make the trailing zeros part of the name.
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + m_address.size());
  m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(m_listener, 16) != 0) {
    return false;
  }
  // Drawn separately from the name, which other users can see.
  m_token = RandomToken();
  m_source = g_unix_fd_add(m_listener, G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(Accept), this);
  return true;
}

int CBridgeChannel::Accept(int fd, unsigned, void* data) {
  auto* self = static_cast<CBridgeChannel*>(data);
  // On Linux an accepted socket does not inherit the listener's flags, so they are given again.
  int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (client < 0) return G_SOURCE_CONTINUE;
  ucred peer{};
  socklen_t size = sizeof peer;
  // Only processes of this user may speak; the token then tells ours.
  if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
    close(client);
    return G_SOURCE_CONTINUE;
  }
  auto connection = std::make_shared<CBridgeConnection>(self, client);
  // The local pointer ends with this function; the map's copy keeps the connection alive for its
  // watch.
  Connections()[connection.get()] = connection;
  connection->Start();
  return G_SOURCE_CONTINUE;
}

void CBridgeChannel::Dispatch(const BridgeRequest& request, const CBridgeReply& reply) {
  if (m_handler) {
    m_handler(request, reply);
  } else {
    reply.Send("null");
  }
}
