#include "kiv/sys/TimerReliable.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/tessor/client/net/SocketTcp.h"
#include "kiv/tessor/client/net/test/NetTestPeer.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/testkit/TestSchema.h"
#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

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
  // For each keep-alive on the wire so far: how many messages came before it.
  std::vector<std::size_t> keep_alives() const {
    std::vector<std::size_t> out;
    std::size_t pos = 0;
    std::size_t msgs = 0;
    while (pos + 4 <= _raw.size()) {
      const std::uint32_t len = IffInput::read_word(_raw.data() + pos);
      if (len == 0) {
        out.push_back(msgs);
      } else {
        ++msgs;
      }
      pos += 4 + std::size_t(len);
    }
    return out;
  }
  std::vector<Msg> _msgs;
  Bytes _raw;

private:
  RawPeer &_peer;
  IffInput _input;
};

// Each call declares another root class, so the registry's format version
// changes every time (a repeated test program runs it more than once).
template <int N>
class LaterRoot : public kiv::vorl::Object {
public:
  explicit LaterRoot(kiv::vorl::DocumentBase &document) : Object(document) {}
};

template <int N>
void declare_later_root() {
  static const std::string name = "kiv.test.LaterRoot." + std::to_string(N);
  static const std::string version = "kiv.test.Format.later." + std::to_string(N);
  auto &cdm = kiv::vorl::ClassDescription<LaterRoot<N>>::use();
  cdm.set_name(name.c_str());
  cdm.enable_root(version.c_str());
  kiv::vorl::ClassDescManager::declare(cdm);
}

template <int... N>
bool declare_next_root(std::integer_sequence<int, N...>) {
  static int next = 0;
  static constexpr void (*table[])() = {&declare_later_root<N>...};
  if (next >= int(sizeof...(N))) {
    return false;
  }
  table[next++]();
  return true;
}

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

TEST(ClientTcp, TheRequestCarriesTheVersionInForceWhenItWasAsked) {
  kiv::vorl::test::declare_test_schema();
  RawPeer peer;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  const int other_end = peer.find_other_end();
  ASSERT_GE(other_end, 0);
  // A transaction larger than the kernel buffers holds the link thread in its
  // write until the peer reads, so the request waits in its queue.
  const std::uint32_t big = 32u * 1024 * 1024;
  auto bytes_aptr = std::make_unique<kiv::vorl::DataMaster::Bytes>(big, std::uint8_t(0x33));
  kiv::vorl::DataMaster data;
  data.assign(bytes_aptr);
  link.client().send_tx(data);
  ASSERT_TRUE(kiv::test::wait_until([&] { return RawPeer::unsent(other_end) > 0; }));
  const std::string asked = kiv::vorl::ClassDescManager::use_instance().get_format_version();
  link.client().send_connection_request("s", "u", "x");
  ASSERT_TRUE(declare_next_root(std::make_integer_sequence<int, 64>()));
  const std::string later = kiv::vorl::ClassDescManager::use_instance().get_format_version();
  ASSERT_NE(asked, later);
  ServerReader reader(peer);
  ASSERT_TRUE(reader.read_messages(2));
  ASSERT_EQ(ClientTcp::Fcc_TX, reader._msgs[0].id);
  ASSERT_EQ(big, reader._msgs[0].chunks.at(0).second.size());
  const auto &req = reader._msgs[1];
  ASSERT_EQ(ClientTcp::Fcc_CNX_REQ, req.id);
  ASSERT_EQ(5u, req.chunks.size());
  EXPECT_EQ(ClientTcp::Fcc_VERSION, req.chunks[1].first);
  EXPECT_EQ(asked, req.chunks[1].second);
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

TEST(ClientTcp, KeepAlivesBetweenTwoSendingThreadsMessagesLeaveEveryMessageWhole) {
  kiv::sys::TimerReliable::Hold hold(kiv::sys::TimerReliable::use_instance().get());
  RawPeer peer;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  link.client().send_connection_request("s", "u", "x"); // keep-alives run from here on
  constexpr int PER_BATCH = 3;
  auto sender = [&](char fill, int batch) {
    for (int i = 0; i < PER_BATCH; ++i) {
      auto bytes_aptr =
          std::make_unique<kiv::vorl::DataMaster::Bytes>(1024 * 1024, std::uint8_t(fill + batch * PER_BATCH + i));
      kiv::vorl::DataMaster data;
      data.assign(bytes_aptr);
      link.client().send_tx(data);
    }
  };
  ServerReader reader(peer);
  // Moves the held clock past the keep-alive interval each time a keep-alive
  // came, so that they keep leaving while the senders run.
  std::size_t pings_seen = 0;
  auto read_until = [&](std::size_t msgs, std::size_t pings) {
    const auto start = std::chrono::steady_clock::now();
    while ((reader._msgs.size() < msgs || reader.keep_alives().size() < pings) &&
           kiv::test::seconds_since(start) < kiv::test::WAIT_DEADLINE.count()) {
      reader.feed(peer.read_some(1 << 16));
      const std::size_t now_seen = reader.keep_alives().size();
      if (now_seen > pings_seen) {
        pings_seen = now_seen;
        hold.advance(ClientTcp::PING_INTERVAL + 0.5);
      }
    }
    return reader._msgs.size() >= msgs && reader.keep_alives().size() >= pings;
  };
  {
    std::thread a(sender, 'a', 0);
    std::thread b(sender, 'A', 0);
    a.join();
    b.join();
  }
  ASSERT_TRUE(read_until(1 + 2 * PER_BATCH, 0));
  EXPECT_TRUE(reader.keep_alives().empty()); // the clock stood still
  hold.advance(ClientTcp::PING_INTERVAL + 0.5);
  ASSERT_TRUE(read_until(1 + 2 * PER_BATCH, 1));
  std::thread a(sender, 'a', 1);
  std::thread b(sender, 'A', 1);
  const bool all_flag = read_until(1 + 4 * PER_BATCH, 1);
  a.join();
  b.join();
  ASSERT_TRUE(all_flag);
  ASSERT_EQ(std::size_t(1 + 4 * PER_BATCH), reader._msgs.size());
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
  EXPECT_EQ(std::size_t(4 * PER_BATCH), seen.size());
  // A keep-alive sits between transactions, whole, on the same wire.
  const auto pings = reader.keep_alives();
  ASSERT_FALSE(pings.empty());
  EXPECT_EQ(std::size_t(1 + 2 * PER_BATCH), pings.front());
}

TEST(ClientTcp, SendingATransactionAllocatesNothingOfItsPayloadsSize) {
  // No keep-alive joins the stream: the clock stands still.
  kiv::sys::TimerReliable::Hold hold(kiv::sys::TimerReliable::use_instance().get());
  RawPeer peer;
  Link link(peer);
  ASSERT_TRUE(link.ok());
  link.client().send_connection_request("s", "u", "x");
  {
    ServerReader reader(peer);
    ASSERT_TRUE(reader.read_messages(1));
  }
  constexpr std::uint32_t PAYLOAD = 1024 * 1024;
  constexpr int NBR_TX = 4;
  std::vector<kiv::vorl::DataMaster> txs(NBR_TX);
  for (int i = 0; i < NBR_TX; ++i) {
    auto bytes_aptr = std::make_unique<kiv::vorl::DataMaster::Bytes>(PAYLOAD, std::uint8_t(0x40 + i));
    txs[std::size_t(i)].assign(bytes_aptr);
  }
  // The peer checks the wire on a fixed buffer, so that every allocation
  // counted comes from the sending side.
  std::uint8_t head[20];
  IffInput::write_word(head, PAYLOAD + 16);
  IffInput::write_word(head + 4, ClientTcp::Fcc_TX);
  IffInput::write_word(head + 8, PAYLOAD + 16);
  IffInput::write_word(head + 12, ClientTcp::Fcc_DATA);
  IffInput::write_word(head + 16, PAYLOAD + 8);
  const std::size_t framed = sizeof(head) + PAYLOAD;
  std::size_t total = 0;
  std::size_t mismatches = 0;
  kiv::test::AllocCounter counter;
  for (const auto &tx : txs) {
    link.client().send_tx(tx);
  }
  const auto start = std::chrono::steady_clock::now();
  while (total < framed * NBR_TX && kiv::test::seconds_since(start) < kiv::test::WAIT_DEADLINE.count()) {
    pollfd pfd{peer.fd(), POLLIN, 0};
    if (::poll(&pfd, 1, 100) != 1) {
      continue;
    }
    std::uint8_t buf[65536];
    const ssize_t ret = ::recv(peer.fd(), buf, sizeof(buf), 0);
    if (ret <= 0) {
      break;
    }
    for (ssize_t i = 0; i < ret; ++i, ++total) {
      const std::size_t at = total % framed;
      const std::uint8_t want = at < sizeof(head) ? head[at] : std::uint8_t(0x40 + total / framed);
      mismatches += (buf[i] != want) ? 1 : 0;
    }
  }
  const std::size_t largest = counter.largest();
  counter.stop();
  EXPECT_EQ(framed * NBR_TX, total);
  EXPECT_EQ(0u, mismatches);
  EXPECT_LT(largest, std::size_t(PAYLOAD));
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
