#include "kiv/task/test/LoopThread.h"
#include "kiv/tessor/client/net/ComLayerClient.h"
#include "kiv/tessor/client/net/SocketTcp.h"
#include "kiv/tessor/collab/ComLayerServerTcp.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "kiv/vorl/testkit/TestSchema.h"
#include "test_support/CollabServer.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace kiv::tessor::collab {
namespace {

using kiv::tessor::client::net::ComLayerClient;
using kiv::tessor::client::net::SocketTcp;
using kiv::vorl::test::TestRoot;

constexpr const char *SESSION = "session-e2e";
constexpr const char *SECRET = "e2e-secret";

// One user's program: a client master with its slot on a run-loop thread,
// over the session link's document network layer.
class NetClient {
public:
  NetClient(std::uint16_t port, const std::string &user, const std::string &secret) : _layer(user), _user(user) {
    _layer.bind_disconnection<NetClient, &NetClient::on_disconnection>(*this);
    EXPECT_EQ(0, _layer.run());
    EXPECT_EQ(0, _layer.socket_connect(SocketTcp::make_ip(127, 0, 0, 1), port));
    _layer.client_send_connection_request(SESSION, user, secret);
    _loop.call([&] {
      _master = std::make_unique<kiv::vorl::DocumentClientMaster>(_session_manager, _layer, _user);
      _slot = kiv::vorl::DocumentClientMasterSlot::create(*_master, 0);
      _master->add(*_slot);
      _master->notify_slots_added();
      _master->init();
    });
  }
  ~NetClient() {
    _loop.call([&] {
      _master->disconnect();
      _master->restore();
      _master->remove(*_slot);
      _slot.reset();
      _master.reset();
    });
    _layer.unbind_disconnection();
    _layer.socket_disconnect();
    _layer.stop();
  }
  void on_disconnection() { ++_disconnections; }
  bool join() {
    int rc = -1;
    _loop.call([&] { rc = _master->connect(); });
    return rc == 0 && kiv::test::wait_until([&] { return is_ready(); });
  }
  bool is_ready() {
    bool ready_flag = false;
    _loop.call([&] { ready_flag = doc().is_ready(); });
    return ready_flag;
  }
  std::int64_t count() {
    std::int64_t n = -1;
    _loop.call([&] { n = static_cast<std::int64_t>(root()._count); });
    return n;
  }
  bool settled() {
    bool flag = false;
    _loop.call([&] {
      const auto *tm_ptr = doc().get_transactions_manager();
      flag = tm_ptr != nullptr && !tm_ptr->has_latent_transactions();
    });
    return flag;
  }
  void set_count(std::int64_t n) {
    _loop.call([&] {
      kiv::vorl::TxSessionGuard guard(doc());
      ASSERT_TRUE(guard.start());
      root()._count = n;
      doc().notify_post_user_inputs_tasks();
      guard.commit();
      doc().notify_post_user_inputs_tasks();
    });
  }
  kiv::vorl::DocumentClient &doc() { return *_slot->get_document_ptr(); }
  TestRoot &root() { return *dynamic_cast<TestRoot *>(doc().get_root()); }

  std::atomic<int> _disconnections{0};

private:
  ComLayerClient _layer;
  std::string _user;
  kiv::task::test::LoopThread<> _loop;
  kiv::vorl::SessionManagerMemory _session_manager;
  std::unique_ptr<kiv::vorl::DocumentClientMaster> _master;
  std::unique_ptr<kiv::vorl::DocumentClientMasterSlot> _slot;
};

TEST(NetLinkEndToEnd, EditsTravelBetweenClientsThroughTheServer) {
  kiv::vorl::test::declare_test_schema();
  ComLayerServerTcp transport(SESSION, SECRET);
  std::unique_ptr<kiv::vorl::DocumentServer> server;
  ASSERT_EQ(0, transport.start());
  transport.call([&] { server = std::make_unique<kiv::vorl::DocumentServer>(transport); });
  {
    NetClient a(transport.get_port(), "alice", SECRET);
    NetClient b(transport.get_port(), "bob", SECRET);
    ASSERT_TRUE(a.join());
    ASSERT_TRUE(b.join());
    a.set_count(42);
    ASSERT_TRUE(kiv::test::wait_until([&] { return a.settled(); })); // the server's ack
    ASSERT_TRUE(kiv::test::wait_until([&] { return b.count() == 42; }));
    NetClient c(transport.get_port(), "carol", SECRET);
    ASSERT_TRUE(c.join());
    EXPECT_EQ(42, c.count());
    b.set_count(7);
    ASSERT_TRUE(kiv::test::wait_until([&] { return a.count() == 7 && c.count() == 7 && b.settled(); }));

    // A wrong secret is refused and the server closes the link.
    NetClient intruder(transport.get_port(), "mallory", "wrong-secret");
    ASSERT_TRUE(kiv::test::wait_until([&] { return intruder._disconnections == 1; }));
    EXPECT_FALSE(intruder.is_ready());
    EXPECT_EQ(3u, transport.get_nbr_accepted());

    transport.stop();
    ASSERT_TRUE(kiv::test::wait_until([&] { return a._disconnections >= 1 && b._disconnections >= 1; }));
    EXPECT_EQ(1, a._disconnections);
    EXPECT_EQ(1, b._disconnections);
  }
  server.reset();
}

std::vector<std::uint8_t> bytes_of(const std::string &text) { return {text.begin(), text.end()}; }

TEST(NetLinkEndToEnd, ASeededServerHandsItsDocumentToAJoiningClientInOneBytePieces) {
  kiv::vorl::test::declare_test_schema();
  std::string written;
  {
    kiv::test::CollabServer first(SESSION, SECRET);
    NetClient a(first.port(), "alice", SECRET);
    ASSERT_TRUE(a.join());
    a.set_count(31);
    ASSERT_TRUE(kiv::test::wait_until([&] { return a.settled(); }));
    written = first.text();
  }
  kiv::test::CollabServer server(SESSION, SECRET, bytes_of(written));
  server.write_in_pieces(1);
  NetClient b(server.port(), "bob", SECRET);
  ASSERT_TRUE(b.join());
  EXPECT_EQ(31, b.count());
  // The server's document is the seed, with bob now among its users.
  EXPECT_NE(std::string::npos, server.text().find("_count /Type /Int64 /Value 31"));
  EXPECT_NE(std::string::npos, server.text().find("/User bob"));
}

TEST(NetLinkEndToEnd, ARefusingServerClosesTheLinkOnce) {
  kiv::vorl::test::declare_test_schema();
  kiv::test::CollabServer server(SESSION, SECRET);
  server.refuse(true);
  NetClient a(server.port(), "alice", SECRET);
  ASSERT_TRUE(kiv::test::wait_until([&] { return a._disconnections == 1; }));
  EXPECT_TRUE(server.clients().empty());
  EXPECT_EQ(1, a._disconnections);
}

TEST(NetLinkEndToEnd, CraftedBytesOrAServerThatClosesLoseTheLinkOnce) {
  kiv::vorl::test::declare_test_schema();
  kiv::test::CollabServer server(SESSION, SECRET);
  NetClient a(server.port(), "alice", SECRET);
  NetClient b(server.port(), "bob", SECRET);
  ASSERT_TRUE(a.join());
  ASSERT_TRUE(b.join());
  ASSERT_TRUE(kiv::test::wait_until([&] { return server.clients().size() == 2; }));
  const auto names = server.clients();
  server.send_crafted(names[0], {0, 0, 0, 4, 't', 'x', ' ', ' '});
  ASSERT_TRUE(kiv::test::wait_until([&] { return a._disconnections + b._disconnections == 1; }));
  server.close_after(1);
  NetClient &left = (a._disconnections == 0) ? a : b;
  left.set_count(3); // its first transaction passes, the next closes the link
  left.set_count(4);
  ASSERT_TRUE(kiv::test::wait_until([&] { return a._disconnections == 1 && b._disconnections == 1; }));
  EXPECT_TRUE(kiv::test::wait_until([&] { return server.clients().empty(); }));
}

TEST(NetLinkEndToEnd, AServerSilentPastTheTimeOutLosesTheLinkOnce) {
  kiv::vorl::test::declare_test_schema();
  kiv::test::CollabServer server(SESSION, SECRET);
  server.go_silent(true);
  NetClient a(server.port(), "alice", SECRET);
  ASSERT_TRUE(a.join());
  // Nothing more comes from the server: the link's time-out ends it.
  ASSERT_TRUE(kiv::test::wait_until([&] { return a._disconnections == 1; }, 4 * ComLayerClient::SOCKET_TIMEOUT));
  EXPECT_TRUE(kiv::test::wait_until([&] { return server.clients().empty(); }));
  EXPECT_EQ(1, a._disconnections);
}

} // namespace
} // namespace kiv::tessor::collab
