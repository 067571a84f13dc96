// The server end of the TCP test transport, fed by raw sockets: whole frames
// reach the listener on the server thread, a frame over the limit is read
// past, and a peer that closes in the middle of a frame is disconnected
// with nothing delivered.

#include "TcpTestTransport.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerServerListener.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace {

using kiv::vorl::test::TcpTestServer;
using Bytes = std::vector<std::uint8_t>;

// Keeps, as text, what the transport delivers.
class RecordingListener : public kiv::vorl::ComLayerServerListener {
public:
  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _calls;
  }
  bool wait_call(const std::string &call) {
    return kiv::test::wait_until([&] {
      const auto all = calls();
      return std::find(all.begin(), all.end(), call) != all.end();
    });
  }

protected:
  int do_receive(const std::string &client, kiv::util::BinaryStreamInput &message) override {
    add(client + " " + std::string(reinterpret_cast<const char *>(message.data()), message.size()));
    return 0;
  }
  void do_notify_disconnected(const std::string &client) override { add(client + " gone"); }

private:
  void add(const std::string &call) {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.push_back(call);
  }
  std::mutex _mutex;
  std::vector<std::string> _calls;
};

// A raw client connected to the server's port.
class RawClient {
public:
  explicit RawClient(std::uint16_t port) {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    EXPECT_EQ(::connect(_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
  }
  ~RawClient() { close(); }
  void write_raw(const Bytes &bytes) {
    ASSERT_EQ(::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  void write_frame(const std::string &text) {
    ASSERT_TRUE(kiv::vorl::test::write_frame(_fd, reinterpret_cast<const std::uint8_t *>(text.data()),
                                             static_cast<std::uint32_t>(text.size())));
  }
  void close() {
    if (_fd >= 0) {
      ::close(_fd);
      _fd = -1;
    }
  }

private:
  int _fd = -1;
};

Bytes be32(std::uint32_t v) {
  return Bytes{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
               static_cast<std::uint8_t>(v)};
}

TEST(TcpTestServer, AFrameOverTheLimitIsReadPastAndTheNextOneArrives) {
  RecordingListener listener;
  TcpTestServer server;
  server.call([&] { server.bind(listener); });
  RawClient client(server.get_port());
  client.write_frame("first");
  const std::uint32_t over = kiv::vorl::test::MAX_FRAME_SIZE + 1;
  kiv::test::LogCapture cap;
  client.write_raw(be32(over));
  const Bytes chunk(1u << 20, 0xAB);
  for (std::uint32_t left = over; left > 0;) {
    const std::uint32_t n = std::min<std::uint32_t>(left, static_cast<std::uint32_t>(chunk.size()));
    client.write_raw(Bytes(chunk.begin(), chunk.begin() + n));
    left -= n;
  }
  client.write_frame("second");
  ASSERT_TRUE(listener.wait_call("client-1 second"));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"client-1 first", "client-1 second"}));
  EXPECT_EQ(server.get_nbr_skipped_frames(), 1u);
  EXPECT_TRUE(cap.contains("over the limit; skipped"));
  server.stop();
}

TEST(TcpTestServer, APeerClosingMidFrameIsDisconnectedWithNothingDelivered) {
  RecordingListener listener;
  TcpTestServer server;
  server.call([&] { server.bind(listener); });
  RawClient whole(server.get_port());
  RawClient cut(server.get_port());
  ASSERT_TRUE(kiv::test::wait_until([&] { return server.get_clients().size() == 2; }));
  // A header cut in two, then a body cut short.
  cut.write_raw(Bytes{0, 0});
  cut.write_raw(Bytes{0, 10, 'c', 'u', 't'});
  cut.close();
  ASSERT_TRUE(listener.wait_call("client-2 gone"));
  whole.write_frame("still served");
  ASSERT_TRUE(listener.wait_call("client-1 still served"));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"client-2 gone", "client-1 still served"}));
  EXPECT_EQ(server.get_clients(), std::vector<std::string>{"client-1"});
  server.stop();
}

} // namespace
