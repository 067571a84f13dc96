#include "kiv/tessor/client/KivTessorGui.h"
#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/tessor/client/net/ComLayerClient.h"
#include "kiv/tessor/client/net/IffInput.h"
#include "kiv/tessor/client/net/test/NetTestPeer.h"
#include "kiv/vorl/collab/ComLayerClientListener.h"
#include "kiv/vorl/object/DataMaster.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kiv::tessor::client::net {
namespace {

using test::Bytes;
using test::RawPeer;

Bytes tx_message(const std::string &payload) {
  Bytes out(20);
  const auto length = std::uint32_t(payload.size() + 16);
  IffInput::write_word(out.data(), length);
  IffInput::write_word(out.data() + 4, ClientTcp::Fcc_TX);
  IffInput::write_word(out.data() + 8, length);
  IffInput::write_word(out.data() + 12, ClientTcp::Fcc_DATA);
  IffInput::write_word(out.data() + 16, std::uint32_t(payload.size() + 8));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// The client master's place: what the layer hands to its listener.
class Listener : public kiv::vorl::ComLayerClientListener {
public:
  std::vector<std::string> messages() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _messages;
  }
  std::atomic<int> _connected{0};

protected:
  void do_receive(const kiv::vorl::DataMaster &message) override {
    const std::lock_guard<std::mutex> lock(_mutex);
    _messages.emplace_back(reinterpret_cast<const char *>(message.data()), message.size());
  }
  void do_notify_connecting() override {}
  void do_notify_connected() override { ++_connected; }
  void do_notify_disconnected() override {}

private:
  mutable std::mutex _mutex;
  std::vector<std::string> _messages;
};

// The network client's and the session controller's side of the layer.
class Owner {
public:
  void on_disconnection() { ++_disconnections; }
  void on_info(const KivTessorGui::CnxDlInfo &info) {
    const std::lock_guard<std::mutex> lock(_mutex);
    _infos.push_back(info);
  }
  std::vector<KivTessorGui::CnxDlInfo> infos() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _infos;
  }
  std::atomic<int> _disconnections{0};

private:
  mutable std::mutex _mutex;
  std::vector<KivTessorGui::CnxDlInfo> _infos;
};

// A layer run as the network client runs it, up to the socket's connect.
class Session {
public:
  Session() : _layer("alice") {
    _layer.bind_disconnection<Owner, &Owner::on_disconnection>(_owner);
    _layer.bind_info<Owner, &Owner::on_info>(_owner);
    EXPECT_EQ(0, _layer.run());
  }
  ~Session() {
    _layer.unbind_disconnection();
    _layer.socket_disconnect();
    _layer.unbind();
    _layer.stop();
  }
  ComLayerClient _layer;
  Owner _owner;
};

TEST(NetComLayerClient, SocketConnectGivesZeroOrTheConnectError) {
  RawPeer peer;
  Session session;
  EXPECT_EQ(0, session._layer.socket_connect(test::loopback(), peer.port()));
  ASSERT_TRUE(peer.accept());
  session._layer.client_send_connection_request("sess", "alice", "pw");
  const Bytes head = peer.read(8);
  ASSERT_EQ(8u, head.size());
  EXPECT_EQ(ClientTcp::Fcc_CNX_REQ, IffInput::read_word(head.data() + 4));
  peer.close_conn();

  Session refused;
  EXPECT_EQ(-1, refused._layer.socket_connect(test::loopback(), RawPeer::closed_port()));
}

TEST(NetComLayerClient, OnlyMessagesLongerThan4096BytesReportProgress) {
  RawPeer peer;
  Listener listener; // outlives the layer it is bound to
  Session session;
  session._layer.bind(listener);
  session._layer.connect();
  ASSERT_EQ(0, session._layer.socket_connect(test::loopback(), peer.port()));
  ASSERT_TRUE(peer.accept());
  ASSERT_TRUE(kiv::test::wait_until([&] { return listener._connected == 1; }));
  peer.write(tx_message(std::string(4096 - 16, 'a')));
  peer.write(tx_message(std::string(4097 - 16, 'b')));
  ASSERT_TRUE(kiv::test::wait_until([&] { return listener.messages().size() == 2; }));
  const auto infos = session._owner.infos();
  ASSERT_FALSE(infos.empty());
  for (const auto &info : infos) {
    EXPECT_EQ(4097u, info.length);
    EXPECT_EQ(1u, info.counter);
    EXPECT_LE(info.received, 4097u);
  }
  EXPECT_EQ(4097u, infos.back().received);
  peer.close_conn();
}

TEST(NetComLayerClient, DataBeforeTheMasterConnectedIsDroppedAndFlowsAfterWithoutAck) {
  RawPeer peer;
  Listener listener; // outlives the layer it is bound to
  Session session;
  session._layer.bind(listener);
  ASSERT_EQ(0, session._layer.socket_connect(test::loopback(), peer.port()));
  ASSERT_TRUE(peer.accept());
  // Long enough to report progress: once the whole arrived, a round trip
  // through the layer's thread leaves it queued ahead of the connect below.
  const std::string early(5000, 'e');
  peer.write(tx_message(early));
  ASSERT_TRUE(kiv::test::wait_until([&] {
    const auto infos = session._owner.infos();
    return !infos.empty() && infos.back().received == infos.back().length;
  }));
  session._layer.client_send_connection_request("sess", "alice", "pw");
  session._layer.connect();
  ASSERT_TRUE(kiv::test::wait_until([&] { return listener._connected == 1; }));
  peer.write(tx_message("late"));
  ASSERT_TRUE(kiv::test::wait_until([&] { return !listener.messages().empty(); }));
  EXPECT_EQ((std::vector<std::string>{"late"}), listener.messages());

  // And the layer's own messages leave as "tx  " with one "data".
  auto bytes_aptr = std::make_unique<kiv::vorl::DataMaster::Bytes>(Bytes{'o', 'u', 't'});
  kiv::vorl::DataMaster out;
  out.assign(bytes_aptr);
  peer.read(IffInput::read_word(peer.read(4).data())); // the request
  session._layer.send(out);
  Bytes got;
  while (got.size() < 23) {
    const Bytes part = peer.read(23 - got.size());
    if (part.empty()) {
      break;
    }
    got.insert(got.end(), part.begin(), part.end());
    if (got.size() == 4 && IffInput::read_word(got.data()) == 0) {
      got.clear(); // a keep-alive
    }
  }
  EXPECT_EQ(tx_message("out"), got);
  peer.close_conn();
}

TEST(NetComLayerClient, AServerThatClosesFiresTheDisconnectionDelegateOnce) {
  RawPeer peer;
  Session session;
  ASSERT_EQ(0, session._layer.socket_connect(test::loopback(), peer.port()));
  ASSERT_TRUE(peer.accept());
  peer.close_conn();
  ASSERT_TRUE(kiv::test::wait_until([&] { return session._owner._disconnections >= 1; }));
  // A round trip through the layer's thread: anything queued ran by now.
  session._layer.client_send_connection_request("sess", "alice", "pw");
  EXPECT_EQ(1, session._owner._disconnections);
}

TEST(NetComLayerClient, AServerSilentPastTheTimeOutFiresTheDisconnectionDelegateOnce) {
  RawPeer peer;
  kiv::test::LogCapture log;
  Session session;
  ASSERT_EQ(0, session._layer.socket_connect(test::loopback(), peer.port()));
  ASSERT_TRUE(peer.accept());
  ASSERT_TRUE(kiv::test::wait_until([&] { return log.contains("[SocketTcp::ThreadReceive] timeout"); }, 40.0));
  peer.close_conn(); // spares the drain of a peer that stays open
  ASSERT_TRUE(kiv::test::wait_until([&] { return session._owner._disconnections >= 1; }));
  session._layer.client_send_connection_request("sess", "alice", "pw");
  EXPECT_EQ(1, session._owner._disconnections);
}

TEST(NetComLayerClient, SocketDisconnectAfterAFailedConnectStillFiresTheDelegate) {
  Session session;
  EXPECT_EQ(-1, session._layer.socket_connect(test::loopback(), RawPeer::closed_port()));
  session._layer.socket_disconnect();
  EXPECT_EQ(1, session._owner._disconnections);
}

} // namespace
} // namespace kiv::tessor::client::net
