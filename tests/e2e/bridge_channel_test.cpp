// The bridge channel's own rules, over a real socket: who may speak, what a
// request carries, and answers that come later.
#include "platform/gtk/bridge_channel.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// A web process's end: frames out, frames in, with the loop turning.
class Peer {
 public:
  explicit Peer(const std::string& address) {
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    // The name starts after the zero byte that un{} left in sun_path[0], which makes the address
    // abstract. Such a name has no terminator, so the length given to connect must count exactly
    // that byte and the name.
    std::memcpy(un.sun_path + 1, address.data(), address.size());
    connected = connect(m_fd, reinterpret_cast<sockaddr*>(&un),
                        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size())) == 0;
  }
  ~Peer() { close(m_fd); }

  void Send(const std::string& payload) {
    // A frame is a four-byte length in the machine's own byte order, then the payload; Receive
    // takes answers apart the same way.
    std::uint32_t length = static_cast<std::uint32_t>(payload.size());
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    frame += payload;
    // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion instead of a
    // SIGPIPE that would end the test program.
    ASSERT_EQ(send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
  }
  // The next answer, or none when the channel closed or said nothing in time.
  std::optional<std::string> Receive() {
    std::string buffer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      // Sources on the default main context run only while it is iterated, so each round turns it
      // before a recv that must not block.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      char chunk[256];
      ssize_t n = recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n == 0) return std::nullopt;
      if (n > 0) buffer.append(chunk, static_cast<std::size_t>(n));
      std::uint32_t length = 0;
      if (buffer.size() >= sizeof length) {
        std::memcpy(&length, buffer.data(), sizeof length);
        // The answer {"v":1} is 7 bytes long, so it is returned once 11 are buffered. The buffer
        // is local and anything after the first frame goes with it: read one answer before asking
        // for the next.
        if (buffer.size() >= sizeof length + length) return buffer.substr(sizeof length, length);
      }
      g_usleep(2000);
    }
    return std::nullopt;
  }

  bool connected = false;

 private:
  int m_fd = -1;
};

TEST(BridgeChannel, AnswersOnlyPeersThatKnowTheTokenAndCarriesRequestsWhole) {
  CBridgeChannel* channel = CBridgeChannel::Instance();
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Address().find('/'), std::string::npos) << "an abstract socket, nothing on disk";
  std::vector<BridgeRequest> seen;
  std::optional<CBridgeReply> later;
  channel->SetHandler([&](const BridgeRequest& request, const CBridgeReply& reply) {
    seen.push_back(request);
    if (request.call == "later") {
      // Keeping the reply lets the handler return unanswered; the test sends through it further
      // down.
      later = reply;
    } else {
      reply.Send("{\"v\":" + std::to_string(seen.size()) + "}");
    }
  });

  Peer stranger(channel->Address());
  ASSERT_TRUE(stranger.connected);
  stranger.Send("not the token");
  EXPECT_EQ(stranger.Receive(), std::nullopt) << "a wrong token ends the connection";
  Peer eager(channel->Address());
  eager.Send("7\n1\nhttp://127.0.0.1/\n[\"\",\"\",[]]");
  EXPECT_EQ(eager.Receive(), std::nullopt) << "a request before the token too";
  EXPECT_TRUE(seen.empty());

  Peer web(channel->Address());
  web.Send(channel->Token());
  // The lines are page number, main frame flag, frame URL and call.
  web.Send("42\n1\nhttp://127.0.0.1:18080/login?a=1\n[\"qveweb\",\"x\",[\"a\\nb\"]]");
  EXPECT_EQ(web.Receive(), "{\"v\":1}");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].page, 42u);
  EXPECT_TRUE(seen[0].mainFrame);
  EXPECT_EQ(seen[0].frameUrl, "http://127.0.0.1:18080/login?a=1");
  EXPECT_EQ(seen[0].call, "[\"qveweb\",\"x\",[\"a\\nb\"]]") << "the call keeps what follows its line";

  // In order: nothing at all, a page that is no number, a flag other than 0 or 1, a missing fourth
  // line, and a page number too big for 64 bits. Each gets "null" on a connection that stays open,
  // unlike a wrong token.
  for (const char* broken : {"", "x\n1\nu\nc", "1\n2\nu\nc", "1\n1\nno call line", "99999999999999999999\n0\nu\nc"}) {
    web.Send(broken);
    EXPECT_EQ(web.Receive(), "null") << broken;
  }
  EXPECT_EQ(seen.size(), 1u) << "malformed requests reach no handler";

  web.Send("5\n0\nabout:blank\nlater");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // No answer is due yet, so the loop is turned here by hand until the handler has stored the
  // reply.
  while (!later && std::chrono::steady_clock::now() < end) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
  ASSERT_TRUE(later.has_value());
  EXPECT_FALSE(seen.back().mainFrame);
  later->Send("{\"v\":\"at last\"}");
  EXPECT_EQ(web.Receive(), "{\"v\":\"at last\"}");
  // The handler refers to this test's locals, so it is taken off the shared channel before they
  // go.
  channel->SetHandler(nullptr);
}

}  // namespace
