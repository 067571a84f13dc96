#include "kiv/task/test/LoopThread.h"
#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/tessor/client/net/SocketTcp.h"
#include "kiv/tessor/client/net/test/NetTestPeer.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/testkit/TestSchema.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace kiv::tessor::client::net {
namespace {

using test::Bytes;
using test::RawPeer;

std::string text_of(const kiv::vorl::DataMaster &data) {
  return data.empty() ? std::string() : std::string(reinterpret_cast<const char *>(data.data()), data.size());
}

class LinkRecorder {
public:
  void receive(ClientTcp::Event &event) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back(event);
  }
  std::vector<ClientTcp::Event> events() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _events;
  }
  std::vector<ClientTcp::Event> of(ClientTcp::Event::Type type) const {
    std::vector<ClientTcp::Event> out;
    for (const auto &e : events()) {
      if (e.type == type) {
        out.push_back(e);
      }
    }
    return out;
  }
  // Every event except progress.
  std::vector<ClientTcp::Event> outcomes() const {
    std::vector<ClientTcp::Event> out;
    for (const auto &e : events()) {
      if (e.type != ClientTcp::Event::Type_INFO) {
        out.push_back(e);
      }
    }
    return out;
  }

private:
  mutable std::mutex _mutex;
  std::vector<ClientTcp::Event> _events;
};

// A socket and its link thread on an owner thread, connected to a raw peer.
class Link {
public:
  explicit Link(RawPeer &peer) : _peer(peer) {
    _owner.call([&] {
      _socket_aptr = std::make_unique<SocketTcp>();
      _client_aptr = std::make_unique<ClientTcp>(*_socket_aptr);
      _client_aptr->bind_process<LinkRecorder, &LinkRecorder::receive>(_recorder);
      _client_aptr->run();
      _connect_ret = _socket_aptr->connect(test::loopback(), peer.port(), 10.0);
    });
    _accepted_flag = peer.accept();
  }
  ~Link() {
    _peer.close_conn(); // spares the drain of a peer that stays open
    _owner.call([&] {
      _socket_aptr->disconnect(0);
      _client_aptr.reset();
      _socket_aptr.reset();
    });
  }
  bool ok() const { return _connect_ret == 0 && _accepted_flag; }
  ClientTcp &client() { return *_client_aptr; }
  LinkRecorder &recorder() { return _recorder; }

private:
  RawPeer &_peer;
  LinkRecorder _recorder;
  kiv::task::test::LoopThread<> _owner;
  std::unique_ptr<SocketTcp> _socket_aptr;
  std::unique_ptr<ClientTcp> _client_aptr;
  int _connect_ret = -1;
  bool _accepted_flag = false;
};

// The peer's side of the wire: whole messages as the server decodes them.
class ServerReader {
public:
  struct Msg {
    std::uint32_t id;
    std::vector<std::pair<std::uint32_t, std::string>> chunks;
  };

  explicit ServerReader(RawPeer &peer) : _peer(peer) { _input.bind<ServerReader, &ServerReader::receive>(*this); }

  // Reads until n messages came, or the deadline passed.
  bool read_messages(std::size_t n) {
    const auto start = std::chrono::steady_clock::now();
    while (_msgs.size() < n && kiv::test::seconds_since(start) < kiv::test::WAIT_DEADLINE.count()) {
      feed(_peer.read_some(1 << 16));
    }
    return _msgs.size() >= n;
  }
  void feed(const Bytes &bytes) {
    _raw.insert(_raw.end(), bytes.begin(), bytes.end());
    _input.feed(bytes.data(), std::uint32_t(bytes.size()));
  }
  void receive(IffInput::Event &event) {
    if (event.type == IffInput::Event::Type_START) {
      _msgs.push_back({event.id, {}});
      _input.process_enter();
    } else if (event.type == IffInput::Event::Type_CHUNK) {
      _msgs.back().chunks.emplace_back(event.id, text_of(event.content));
      _input.process_iterate();
    }
  }
  std::vector<Msg> _msgs;
  Bytes _raw;

private:
  RawPeer &_peer;
  IffInput _input;
};

Bytes frame(std::uint32_t top, const std::vector<std::pair<std::uint32_t, std::string>> &chunks) {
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

TEST(ClientTcp, TheConnectionRequestCarriesItsFiveChunksAndTheSecretStaysOutOfTheLog) {
  kiv::vorl::test::declare_test_schema();
  const std::string version = kiv::vorl::ClassDescManager::use_instance().get_format_version();
  ASSERT_FALSE(version.empty());
  RawPeer peer;
  kiv::test::LogCapture log;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  link.client().send_connection_request("session-1", "alice", "very-secret-42");
  ServerReader reader(peer);
  ASSERT_TRUE(reader.read_messages(1));
  const auto &msg = reader._msgs[0];
  EXPECT_EQ(ClientTcp::Fcc_CNX_REQ, msg.id);
  const std::vector<std::pair<std::uint32_t, std::string>> want = {{ClientTcp::Fcc_SERVICE, "com.kivtessor.daw"},
                                                                   {ClientTcp::Fcc_VERSION, version},
                                                                   {ClientTcp::Fcc_SESSION, "session-1"},
                                                                   {ClientTcp::Fcc_USERNAME, "alice"},
                                                                   {ClientTcp::Fcc_SECRET, "very-secret-42"}};
  EXPECT_EQ(want, msg.chunks);
  bool logged = false;
  for (const auto &line : log.lines()) {
    EXPECT_EQ(std::string::npos, line.text.find("very-secret-42"));
    if (line.text.rfind("cxrq: ", 0) == 0) {
      logged = true;
      EXPECT_NE(std::string::npos, line.text.find("session-1"));
      EXPECT_NE(std::string::npos, line.text.find("alice"));
    }
  }
  EXPECT_TRUE(logged);
}

TEST(ClientTcp, TheKeepAliveRuleIsStrictlyMoreThanTwoSeconds) {
  const struct {
    double since_last;
    bool due;
  } cases[] = {{0.0, false}, {1.9, false}, {2.0, false}, {2.05, true}, {10.0, true}};
  for (const auto &c : cases) {
    EXPECT_EQ(c.due, ClientTcp::is_ping_due(100.0 + c.since_last, 100.0)) << c.since_last;
  }
}

TEST(ClientTcp, NoKeepAliveLeavesBeforeTheRequestAndAnIdleLinkCarriesThemAfter) {
  RawPeer peer;
  kiv::test::LogCapture log;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  // Two drops: the rule fired twice and sent nothing.
  ASSERT_TRUE(kiv::test::wait_until(
      [&] {
        int n = 0;
        for (const auto &line : log.lines()) {
          n += (line.text == "ClientTcp::send_ping dropped") ? 1 : 0;
        }
        return n >= 2;
      },
      30.0));
  link.client().send_connection_request("s", "u", "x");
  ServerReader reader(peer);
  // The first bytes on the wire are the request itself, not a keep-alive.
  ASSERT_TRUE(reader.read_messages(1));
  EXPECT_NE(0u, IffInput::read_word(reader._raw.data()));
  EXPECT_EQ(ClientTcp::Fcc_CNX_REQ, reader._msgs[0].id);
  EXPECT_EQ((Bytes{0, 0, 0, 0}), peer.read(4));
}

TEST(ClientTcp, ReceivedMessagesBecomeEvents) {
  RawPeer peer;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  const std::uint32_t zzzz = 0x7a7a7a7a;
  peer.write(frame(ClientTcp::Fcc_CNX_ACK, {}));
  peer.write(frame(ClientTcp::Fcc_CNX_REFUSED, {}));
  peer.write(frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, "payload"}}));
  peer.write(frame(ClientTcp::Fcc_TX, {}));
  peer.write(frame(ClientTcp::Fcc_TX, {{zzzz, "other"}, {ClientTcp::Fcc_DATA, "late"}}));
  peer.write(frame(zzzz, {{ClientTcp::Fcc_DATA, "ignored"}}));
  peer.write(frame(ClientTcp::Fcc_CNX_ACK, {}));
  ASSERT_TRUE(kiv::test::wait_until([&] { return link.recorder().outcomes().size() >= 6; }));
  const auto got = link.recorder().outcomes();
  ASSERT_EQ(6u, got.size());
  using T = ClientTcp::Event;
  const std::vector<std::pair<T::Type, std::string>> want = {{T::Type_CNX_ACK, ""}, {T::Type_CNX_REFUSED, ""},
                                                             {T::Type_DATA, "payload"}, {T::Type_DATA, ""},
                                                             {T::Type_DATA, ""}, {T::Type_CNX_ACK, ""}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].first, got[i].type) << i;
    EXPECT_EQ(want[i].second, text_of(got[i].data)) << i;
  }
}

TEST(ClientTcp, ALargeMessageReportsGrowingProgressAndTheWholeAtTheWalksStart) {
  RawPeer peer;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  const std::string payload(10000, 'q');
  const Bytes msg = frame(ClientTcp::Fcc_TX, {{ClientTcp::Fcc_DATA, payload}});
  peer.write(msg);
  ASSERT_TRUE(kiv::test::wait_until([&] { return !link.recorder().of(ClientTcp::Event::Type_DATA).empty(); }));
  const auto infos = link.recorder().of(ClientTcp::Event::Type_INFO);
  ASSERT_GE(infos.size(), 2u);
  const std::uint32_t length = std::uint32_t(msg.size() - 4);
  for (std::size_t i = 0; i + 1 < infos.size(); ++i) {
    EXPECT_EQ(length, infos[i].length);
    EXPECT_LT(infos[i].received, length);
    if (i > 0) {
      EXPECT_GT(infos[i].received, infos[i - 1].received);
    }
  }
  EXPECT_EQ(length, infos.back().received);
  EXPECT_EQ(length, infos.back().length);
  EXPECT_EQ(payload, text_of(link.recorder().of(ClientTcp::Event::Type_DATA)[0].data));
}

TEST(ClientTcp, TwoSendingThreadsNeverInterleaveTheirMessages) {
  RawPeer peer;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  link.client().send_connection_request("s", "u", "x"); // keep-alives run from here on
  constexpr int PER_THREAD = 6;
  auto sender = [&](char fill) {
    for (int i = 0; i < PER_THREAD; ++i) {
      auto bytes_aptr = std::make_unique<kiv::vorl::DataMaster::Bytes>(1024 * 1024, std::uint8_t(fill + i));
      kiv::vorl::DataMaster data;
      data.assign(bytes_aptr);
      link.client().send_tx(data);
    }
  };
  std::thread a(sender, 'a');
  std::thread b(sender, 'A');
  ServerReader reader(peer);
  std::thread drain([&] { reader.read_messages(1 + 2 * PER_THREAD); });
  a.join();
  b.join();
  drain.join();
  ASSERT_EQ(std::size_t(1 + 2 * PER_THREAD), reader._msgs.size());
  std::set<char> seen;
  for (std::size_t m = 1; m < reader._msgs.size(); ++m) {
    const auto &msg = reader._msgs[m];
    ASSERT_EQ(ClientTcp::Fcc_TX, msg.id);
    ASSERT_EQ(1u, msg.chunks.size());
    const std::string &data = msg.chunks[0].second;
    ASSERT_EQ(1024u * 1024, data.size());
    EXPECT_EQ(std::string(data.size(), data[0]), data);
    seen.insert(data[0]);
  }
  EXPECT_EQ(std::size_t(2 * PER_THREAD), seen.size());
}

TEST(ClientTcp, SizesThatBreakTheStreamLoseTheLink) {
  const std::vector<std::pair<const char *, Bytes>> cases = {
      {"L 4", {0, 0, 0, 4, 't', 'x', ' ', ' '}},
      {"L 0x7FFFFFFF", {0x7F, 0xFF, 0xFF, 0xFF, 't', 'x', ' ', ' '}},
      {"sub size 0", {0, 0, 0, 16, 't', 'x', ' ', ' ', 0, 0, 0, 16, 'd', 'a', 't', 'a', 0, 0, 0, 0}},
  };
  for (const auto &[name, bytes] : cases) {
    RawPeer peer;
    kiv::test::LogCapture log;
    Link link(peer);
    ASSERT_TRUE(link.ok()) << name;
    peer.write(bytes);
    ASSERT_TRUE(peer.wait_closed()) << name;
    peer.close_conn();
    ASSERT_TRUE(kiv::test::wait_until([&] { return !link.recorder().of(ClientTcp::Event::Type_DISCONNECTED).empty(); }))
        << name;
    EXPECT_TRUE(link.recorder().of(ClientTcp::Event::Type_DATA).empty()) << name;
    EXPECT_TRUE(log.contains("IffInput::feed(): Dropped")) << name;
  }
}

} // namespace
} // namespace kiv::tessor::client::net
