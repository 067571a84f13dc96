#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/tessor/client/net/IffInput.h"
#include "kiv/tessor/collab/ComLayerServerTcp.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerServerListener.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/testkit/TestSchema.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kiv::tessor::collab {
namespace {

using kiv::tessor::client::net::ClientTcp;
using kiv::tessor::client::net::IffInput;
using Bytes = std::vector<std::uint8_t>;
using Chunks = std::vector<std::pair<std::uint32_t, std::string>>;

Bytes frame(std::uint32_t top, const Chunks &chunks) {
  Bytes content;
  for (const auto &[id, txt] : chunks) {
    std::uint8_t w[8];
    IffInput::write_word(w, id);
    IffInput::write_word(w + 4, std::uint32_t(txt.size() + 8));
    content.insert(content.end(), w, w + 8);
    content.insert(content.end(), txt.begin(), txt.end());
  }
  Bytes out(12);
  IffInput::write_word(out.data(), std::uint32_t(content.size() + 8));
  IffInput::write_word(out.data() + 4, top);
  IffInput::write_word(out.data() + 8, std::uint32_t(content.size() + 8));
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

const Bytes CXAK = {0, 0, 0, 8, 0x63, 0x78, 0x61, 0x6b, 0, 0, 0, 8};
const Bytes CXRF = {0, 0, 0, 8, 0x63, 0x78, 0x72, 0x66, 0, 0, 0, 8};

Chunks request(const std::string &service, const std::string &version, const std::string &session,
               const std::string &secret) {
  return {{ClientTcp::Fcc_SERVICE, service},
          {ClientTcp::Fcc_VERSION, version},
          {ClientTcp::Fcc_SESSION, session},
          {ClientTcp::Fcc_USERNAME, "bob"},
          {ClientTcp::Fcc_SECRET, secret}};
}

std::string version() { return kiv::vorl::ClassDescManager::use_instance().get_format_version(); }

// A raw client of the server.
class Peer {
public:
  explicit Peer(std::uint16_t port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    _ok_flag = ::connect(_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
  }
  ~Peer() { ::close(_fd); }
  bool ok() const { return _ok_flag; }
  void write(const Bytes &bytes) { ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // count bytes, or fewer when the deadline passed or the link closed.
  Bytes read(std::size_t count) {
    Bytes out;
    const auto start = std::chrono::steady_clock::now();
    while (out.size() < count && kiv::test::seconds_since(start) < kiv::test::WAIT_DEADLINE.count()) {
      pollfd pfd{_fd, POLLIN, 0};
      if (::poll(&pfd, 1, 100) != 1) {
        continue;
      }
      std::uint8_t buf[4096];
      const ssize_t ret = ::recv(_fd, buf, std::min(sizeof(buf), count - out.size()), 0);
      if (ret <= 0) {
        break;
      }
      out.insert(out.end(), buf, buf + ret);
    }
    return out;
  }
  // Skips keep-alives; then one whole message.
  Bytes read_message() {
    for (;;) {
      Bytes head = read(4);
      if (head.size() < 4) {
        return {};
      }
      const std::uint32_t length = IffInput::read_word(head.data());
      if (length == 0) {
        continue;
      }
      const Bytes rest = read(length);
      head.insert(head.end(), rest.begin(), rest.end());
      return head;
    }
  }
  bool wait_closed() {
    return kiv::test::wait_until([this] {
      std::uint8_t buf[4096];
      const ssize_t ret = ::recv(_fd, buf, sizeof(buf), MSG_DONTWAIT);
      return ret == 0 || (ret < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    });
  }
  void shrink_receive_buffer() {
    const int size = 4096;
    ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
  }

private:
  int _fd = -1;
  bool _ok_flag = false;
};

// The document server's place: records what arrives, echoes on demand.
class Listener : public kiv::vorl::ComLayerServerListener {
public:
  explicit Listener(ComLayerServerTcp &server) : _server(server) { _server.bind(*this); }
  std::vector<std::pair<std::string, std::string>> received() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _received;
  }
  std::vector<std::string> gone() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _gone;
  }

protected:
  int do_receive(const std::string &client, kiv::util::BinaryStreamInput &message) override {
    const std::string text(reinterpret_cast<const char *>(message.data()), message.size());
    {
      const std::lock_guard<std::mutex> lock(_mutex);
      _received.emplace_back(client, text);
    }
    const std::string answer = "re:" + text;
    _server.send(client, reinterpret_cast<const std::uint8_t *>(answer.data()), std::uint32_t(answer.size()));
    return 0;
  }
  void do_notify_disconnected(const std::string &client) override {
    const std::lock_guard<std::mutex> lock(_mutex);
    _gone.push_back(client);
  }

private:
  ComLayerServerTcp &_server;
  mutable std::mutex _mutex;
  std::vector<std::pair<std::string, std::string>> _received;
  std::vector<std::string> _gone;
};

class CollabServerTcp : public ::testing::Test {
protected:
  void SetUp() override {
    kiv::vorl::test::declare_test_schema();
    ASSERT_EQ(0, _server.start());
  }
  void TearDown() override { _server.stop(); }

  ComLayerServerTcp _server{"session-7", "s3cr3t-value"};
  Listener _listener{_server};
};

TEST_F(CollabServerTcp, AnAcceptedLinkCarriesTransactionsBothWays) {
  kiv::test::LogCapture log;
  Peer peer(_server.get_port());
  ASSERT_TRUE(peer.ok());
  peer.write(frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "session-7", "s3cr3t-value")));
  EXPECT_EQ(CXAK, peer.read(12));
  peer.write(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "hello"}}));
  EXPECT_EQ(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "re:hello"}}), peer.read_message());
  ASSERT_EQ(1u, _listener.received().size());
  EXPECT_EQ("client-1", _listener.received()[0].first);
  EXPECT_EQ("hello", _listener.received()[0].second);
  peer.write(frame(0x7a7a7a7a, {{ClientTcp::Fcc_DATA, "ignored"}}));
  peer.write(Bytes{0, 0, 0, 0});
  peer.write(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "again"}}));
  EXPECT_EQ(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "re:again"}}), peer.read_message());
  EXPECT_EQ(2u, _listener.received().size());
  for (const auto &line : log.lines()) {
    EXPECT_EQ(std::string::npos, line.text.find("s3cr3t-value"));
  }
}

TEST_F(CollabServerTcp, AClosedLinkIsReportedToTheListener) {
  {
    Peer peer(_server.get_port());
    peer.write(frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "session-7", "s3cr3t-value")));
    EXPECT_EQ(CXAK, peer.read(12));
  }
  ASSERT_TRUE(kiv::test::wait_until([&] { return _listener.gone().size() == 1; }));
  EXPECT_EQ("client-1", _listener.gone()[0]);
}

TEST_F(CollabServerTcp, AWrongRequestIsRefusedAndClosed) {
  const struct {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"wrong secret", frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "session-7", "nope"))},
      {"wrong session", frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "other", "s3cr3t-value"))},
      {"wrong service", frame(ClientTcp::Fcc_CNX_REQ, request("com.other", version(), "session-7", "s3cr3t-value"))},
      {"wrong version", frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", "0.0", "session-7", "s3cr3t-value"))},
      {"tx first", frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "early"}})},
  };
  for (const auto &c : cases) {
    Peer peer(_server.get_port());
    peer.write(c.bytes);
    EXPECT_EQ(CXRF, peer.read(12)) << c.name;
    EXPECT_TRUE(peer.wait_closed()) << c.name;
  }
  EXPECT_TRUE(_listener.received().empty());
  EXPECT_EQ(0u, _server.get_nbr_accepted());
}

TEST_F(CollabServerTcp, AnIdleLinkGetsKeepAlives) {
  Peer peer(_server.get_port());
  peer.write(frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "session-7", "s3cr3t-value")));
  EXPECT_EQ(CXAK, peer.read(12));
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0, 0}), peer.read(8));
}

TEST_F(CollabServerTcp, SizesThatBreakTheStreamDropTheLink) {
  const struct {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"L 4", {0, 0, 0, 4, 't', 'x', ' ', ' '}},
      {"L 0x7FFFFFFF", {0x7F, 0xFF, 0xFF, 0xFF, 't', 'x', ' ', ' '}},
      {"sub size 7", {0, 0, 0, 16, 't', 'x', ' ', ' ', 0, 0, 0, 16, 'd', 'a', 't', 'a', 0, 0, 0, 7}},
  };
  for (const auto &c : cases) {
    Peer peer(_server.get_port());
    peer.write(frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "session-7", "s3cr3t-value")));
    EXPECT_EQ(CXAK, peer.read(12)) << c.name;
    peer.write(c.bytes);
    EXPECT_TRUE(peer.wait_closed()) << c.name;
  }
  ASSERT_TRUE(kiv::test::wait_until([&] { return _listener.gone().size() == 3; }));
  EXPECT_TRUE(_listener.received().empty());
}

TEST(CollabServerTcpCap, APeerThatStopsReadingIsDroppedWhileOthersGoOn) {
  kiv::vorl::test::declare_test_schema();
  ComLayerServerTcp server("session-7", "s3cr3t-value");
  server.set_max_queue_size(256 * 1024);
  Listener listener(server);
  ASSERT_EQ(0, server.start());
  kiv::test::LogCapture log;
  Peer stalled(server.get_port());
  stalled.shrink_receive_buffer();
  stalled.write(frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "session-7", "s3cr3t-value")));
  EXPECT_EQ(CXAK, stalled.read(12));
  Peer active(server.get_port());
  active.write(frame(ClientTcp::Fcc_CNX_REQ, request("com.kivtessor.daw", version(), "session-7", "s3cr3t-value")));
  EXPECT_EQ(CXAK, active.read(12));
  ASSERT_TRUE(kiv::test::wait_until([&] { return server.get_nbr_accepted() == 2; }));
  const std::string chunk(64 * 1024, 'z');
  int rounds = 0;
  while (listener.gone().empty() && rounds < 1000) {
    server.call([&] {
      server.broadcast(reinterpret_cast<const std::uint8_t *>(chunk.data()), std::uint32_t(chunk.size()));
    });
    EXPECT_EQ(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, chunk}}), active.read_message());
    ++rounds;
  }
  ASSERT_EQ((std::vector<std::string>{"client-1"}), listener.gone());
  EXPECT_TRUE(log.contains("ComLayerServerTcp::queue(): Dropped client-1"));
  active.write(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "still here"}}));
  EXPECT_EQ(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "re:still here"}}), active.read_message());
  server.stop();
}

} // namespace
} // namespace kiv::tessor::collab
