// The UI process's end of the script bridge's own channel: the web-process
// extension (platform/gtk/web_extension) asks here, on a socket only this
// user's processes that know the token may speak on, for the program objects of a main frame and carries each
// call of page script here while the page waits for the answer.
//
// Frames: a 32-bit length in host order, then that many bytes. The first
// frame of a connection is the channel's token; a request is
// "<page id>\n<1 for the main frame, 0 otherwise>\n<frame URL>\n<call>", the
// call being the bridge's JSON ([object, method, arguments]); the answer is
// the bridge's JSON reply. One request at a time per connection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct BridgeRequest {
  std::uint64_t page = 0;
  bool mainFrame = false;
  std::string frameUrl;
  std::string call;
};

class CBridgeConnection;

// Answers one request, now or later; an answer to a connection that has
// gone is dropped.
class CBridgeReply {
 public:
  explicit CBridgeReply(std::weak_ptr<CBridgeConnection> connection) : m_connection(std::move(connection)) {}
  void Send(const std::string& reply) const;

 private:
  std::weak_ptr<CBridgeConnection> m_connection;
};

class CBridgeChannel {
 public:
  using Handler = std::function<void(const BridgeRequest& request, const CBridgeReply& reply)>;

  // The channel of this process, listening from the first call; null when
  // no socket could be made.
  static CBridgeChannel* Instance();

  // The abstract socket's name (without the leading NUL of its address).
  const std::string& Address() const { return m_address; }
  const std::string& Token() const { return m_token; }
  void SetHandler(Handler handler) { m_handler = std::move(handler); }

 private:
  CBridgeChannel() = default;
  bool Listen();
  static int Accept(int fd, unsigned condition, void* self);
  void Dispatch(const BridgeRequest& request, const CBridgeReply& reply);

  friend class CBridgeConnection;

  int m_listener = -1;
  unsigned m_source = 0;
  std::string m_address;
  std::string m_token;
  Handler m_handler;
};

// Parses a request frame; false when it is not one.
bool ParseBridgeRequest(const std::string& frame, BridgeRequest* request);
