#include "kiv/mon/Monitor.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/tessor/client/net/SocketTcp.h"
#include "kiv/tessor/client/net/test/NetTestPeer.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace kiv::tessor::client::net {
namespace {

using test::Bytes;
using test::RawPeer;
using test::SocketRecorder;

// A socket owned by a thread with its own run loop, as the layer owns it.
class OwnedSocket {
public:
  OwnedSocket() {
    _owner.call([this] {
      _socket_aptr = std::make_unique<SocketTcp>();
      _socket_aptr->bind_process<SocketRecorder, &SocketRecorder::receive>(_recorder);
    });
  }
  ~OwnedSocket() {
    _owner.call([this] { _socket_aptr.reset(); });
  }
  int connect(int port, double timeout_s) {
    int ret = 0;
    _owner.call([&] { ret = _socket_aptr->connect(test::loopback(), port, timeout_s); });
    return ret;
  }
  void disconnect(int err) {
    _owner.call([&] { _socket_aptr->disconnect(err); });
  }
  SocketTcp &socket() { return *_socket_aptr; }
  SocketRecorder &recorder() { return _recorder; }

private:
  SocketRecorder _recorder;
  kiv::task::test::LoopThread<> _owner;
  std::unique_ptr<SocketTcp> _socket_aptr;
};

std::size_t index_of(const std::vector<kiv::test::LogCapture::Line> &lines, const std::string &text, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].text.find(text) != std::string::npos) {
      return i;
    }
  }
  return lines.size();
}

TEST(SocketTcp, ConnectLogsTheAddressAndAClosedPortStartsNothing) {
  RawPeer peer;
  kiv::test::LogCapture log;
  OwnedSocket owned;
  ASSERT_EQ(0, owned.connect(peer.port(), 10.0));
  ASSERT_TRUE(peer.accept());
  auto lines = log.lines();
  const std::size_t at = index_of(lines, "SocketTcp: connecting to 127.0.0.1 on port " + std::to_string(peer.port()) + "...");
  ASSERT_LT(at, lines.size());
  EXPECT_EQ(4, lines[at].level);
  const std::size_t connected = index_of(lines, "  connected", at);
  ASSERT_LT(connected, lines.size());
  EXPECT_EQ("  connected", lines[connected].text);
  // The first socket's receive thread logs its start on its own time: let
  // that line land here, not in the refused connect's capture.
  ASSERT_TRUE(kiv::test::wait_until([&] { return log.contains("SocketTcp::ThreadReceive is running"); }));

  kiv::test::LogCapture log2;
  OwnedSocket refused;
  EXPECT_EQ(-1, refused.connect(RawPeer::closed_port(), 10.0));
  lines = log2.lines();
  const std::size_t err = index_of(lines, "socket connection error `");
  ASSERT_LT(err, lines.size());
  EXPECT_EQ(2, lines[err].level);
  EXPECT_EQ(lines.size(), index_of(lines, "  connected"));
  EXPECT_EQ(lines.size(), index_of(lines, "SocketTcp::ThreadReceive is running"));
  peer.close_conn();
}

TEST(SocketTcp, ABurstArrivesInOrderInBlocksOfAtMost1024Bytes) {
  RawPeer peer;
  OwnedSocket owned;
  ASSERT_EQ(0, owned.connect(peer.port(), 10.0));
  ASSERT_TRUE(peer.accept());
  Bytes burst(3000);
  for (std::size_t i = 0; i < burst.size(); ++i) {
    burst[i] = std::uint8_t(i * 7);
  }
  peer.write(burst);
  ASSERT_TRUE(kiv::test::wait_until([&] { return owned.recorder().received().size() >= 3000; }));
  for (const auto &e : owned.recorder().entries()) {
    EXPECT_EQ(SocketTcp::EventType_PACKET, e.type);
    EXPECT_LE(e.bytes.size(), SocketTcp::RECV_BLOCK_SIZE);
    EXPECT_FALSE(e.bytes.empty());
  }
  EXPECT_GE(owned.recorder().count(SocketTcp::EventType_PACKET), 3u);
  EXPECT_EQ(burst, owned.recorder().received());
  peer.close_conn();
}

TEST(SocketTcp, NoFurtherBlockIsReadWhileTheOwnerHoldsOne) {
  RawPeer peer;
  OwnedSocket owned;
  ASSERT_EQ(0, owned.connect(peer.port(), 10.0));
  ASSERT_TRUE(peer.accept());
  const int other_end = peer.find_other_end();
  ASSERT_GE(other_end, 0);
  Bytes stream(3000 + 60000);
  for (std::size_t i = 0; i < stream.size(); ++i) {
    stream[i] = std::uint8_t(i * 13 + i / 251);
  }
  owned.recorder().hold();
  peer.write(Bytes(stream.begin(), stream.begin() + 3000));
  ASSERT_TRUE(kiv::test::wait_until([&] { return owned.recorder().is_holding(); }));
  const std::size_t first = owned.recorder().received().size();
  ASSERT_GT(first, 0u);
  ASSERT_LE(first, std::size_t(SocketTcp::RECV_BLOCK_SIZE));
  // Everything else reaches the socket and stays there: the receive thread
  // reads nothing more while the first block is held.
  peer.write(Bytes(stream.begin() + 3000, stream.end()));
  const int rest = int(stream.size() - first);
  EXPECT_TRUE(kiv::test::wait_until([&] { return RawPeer::unread(other_end) == rest; }))
      << RawPeer::unread(other_end) << " of " << rest;
  EXPECT_EQ(1u, owned.recorder().entries().size());
  owned.recorder().let_go();
  ASSERT_TRUE(kiv::test::wait_until([&] { return owned.recorder().received().size() >= stream.size(); }));
  EXPECT_EQ(stream, owned.recorder().received());
  for (const auto &e : owned.recorder().entries()) {
    EXPECT_EQ(SocketTcp::EventType_PACKET, e.type);
    EXPECT_LE(e.bytes.size(), SocketTcp::RECV_BLOCK_SIZE);
  }
  peer.close_conn();
}

TEST(SocketTcp, TheWaitPerPollIsTheTimeOutRoundedToWholeSeconds) {
  const struct {
    double timeout;
    int wait;
  } cases[] = {{2.4, 2}, {2.5, 3}, {0.0, -1}, {10.0, 10}, {0.4, 0}, {1.0, 1}};
  for (const auto &c : cases) {
    EXPECT_EQ(c.wait, SocketTcp::calc_wait_s(c.timeout)) << c.timeout;
  }
}

TEST(SocketTcp, SilenceForTheTimeOutLosesTheConnection) {
  RawPeer peer;
  kiv::test::LogCapture log;
  OwnedSocket owned;
  ASSERT_EQ(0, owned.connect(peer.port(), 1.0));
  ASSERT_TRUE(peer.accept());
  // Closing once the silence was seen spares the drain of an open peer.
  ASSERT_TRUE(kiv::test::wait_until([&] { return log.contains("[SocketTcp::ThreadReceive] timeout"); }));
  peer.close_conn();
  ASSERT_TRUE(kiv::test::wait_until([&] { return owned.recorder().count(SocketTcp::EventType_DISCONNECTED) == 1; }));
  const auto entries = owned.recorder().entries();
  EXPECT_EQ(-1, entries.back().code);
  auto lines = log.lines();
  const std::size_t t = index_of(lines, "[SocketTcp::ThreadReceive] timeout (connection lost)");
  ASSERT_LT(t, lines.size());
  EXPECT_EQ(2, lines[t].level);
  EXPECT_LT(index_of(lines, "encountered SocketTcp error -1, aborting...", t), lines.size());
  kiv::mon::Monitor::use_instance().trace_dump();
  lines = log.lines();
  EXPECT_LT(index_of(lines, "connection lost", t + 1), lines.size());
}

TEST(SocketTcp, APeerThatClosesEndsTheLinkWithMinusOne) {
  RawPeer peer;
  kiv::test::LogCapture log;
  OwnedSocket owned;
  ASSERT_EQ(0, owned.connect(peer.port(), 10.0));
  ASSERT_TRUE(peer.accept());
  peer.write(Bytes{1, 2, 3});
  peer.close_conn();
  ASSERT_TRUE(kiv::test::wait_until([&] { return owned.recorder().count(SocketTcp::EventType_DISCONNECTED) == 1; }));
  const auto entries = owned.recorder().entries();
  EXPECT_EQ(-1, entries.back().code);
  EXPECT_EQ((Bytes{1, 2, 3}), owned.recorder().received());
  const auto lines = log.lines();
  const std::size_t closed = index_of(lines, "recv: remote server closed connection");
  ASSERT_LT(closed, lines.size());
  EXPECT_LT(index_of(lines, "recv_data failed with error [-1], aborting...", closed), lines.size());
}

TEST(SocketTcp, DisconnectWithoutConnectionStillReportsAndLaterSendsAreDropped) {
  kiv::test::LogCapture log;
  OwnedSocket owned;
  owned.disconnect(7);
  auto entries = owned.recorder().entries();
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(SocketTcp::EventType_DISCONNECTED, entries[0].type);
  EXPECT_EQ(7, entries[0].code);
  const auto lines = log.lines();
  const std::size_t enter = index_of(lines, "SocketTcp: entering critical section");
  const std::size_t leave = index_of(lines, "SocketTcp: leaving critical section", enter);
  ASSERT_LT(leave, lines.size());
  EXPECT_EQ(lines.size(), index_of(lines, "SocketTcp: disconnecting"));
  const Bytes data{1, 2, 3};
  owned.socket().send(data.data(), 3);
  EXPECT_EQ(1u, owned.recorder().entries().size());
}

TEST(SocketTcp, AWriteToAPeerThatStopsReadingFailsAfterTheTimeOut) {
  RawPeer peer;
  kiv::test::LogCapture log;
  OwnedSocket owned;
  ASSERT_EQ(0, owned.connect(peer.port(), 2.0));
  ASSERT_TRUE(peer.accept());
  peer.shrink_receive_buffer();
  // The peer keeps talking, so only the stalled write can end the link.
  std::atomic<bool> stop_flag{false};
  std::thread feeder([&] {
    const std::uint8_t byte = 0;
    while (!stop_flag) {
      if (::send(peer.fd(), &byte, 1, MSG_NOSIGNAL) != 1) {
        break;
      }
      pollfd pfd{peer.fd(), 0, 0};
      ::poll(&pfd, 1, 100);
    }
  });
  const Bytes big(64u * 1024 * 1024, 0x55);
  std::thread sender([&] { owned.socket().send(big.data(), std::uint32_t(big.size())); });
  sender.join();
  ASSERT_TRUE(kiv::test::wait_until([&] { return owned.recorder().count(SocketTcp::EventType_DISCONNECTED) == 1; }));
  stop_flag = true;
  feeder.join();
  for (const auto &e : owned.recorder().entries()) {
    if (e.type == SocketTcp::EventType_DISCONNECTED) {
      EXPECT_EQ(0, e.code);
    }
  }
  EXPECT_TRUE(log.contains("socket send error `"));
  owned.disconnect(5); // the GUI thread's own disconnect still completes
  EXPECT_EQ(2u, owned.recorder().count(SocketTcp::EventType_DISCONNECTED));
}

TEST(SocketTcp, ADisconnectRacingAStalledWriteWaitsForItsFailureAndReportsAfterIt) {
  RawPeer peer;
  kiv::test::LogCapture log;
  OwnedSocket owned;
  ASSERT_EQ(0, owned.connect(peer.port(), 2.0));
  ASSERT_TRUE(peer.accept());
  peer.shrink_receive_buffer();
  const int other_end = peer.find_other_end();
  ASSERT_GE(other_end, 0);
  // The peer keeps talking, so only the stalled write can end the link.
  std::atomic<bool> stop_flag{false};
  std::thread feeder([&] {
    const std::uint8_t byte = 0;
    while (!stop_flag) {
      if (::send(peer.fd(), &byte, 1, MSG_NOSIGNAL) != 1) {
        break;
      }
      pollfd pfd{peer.fd(), 0, 0};
      ::poll(&pfd, 1, 100);
    }
  });
  const Bytes big(64u * 1024 * 1024, 0x55);
  std::atomic<bool> sent_flag{false};
  std::thread sender([&] {
    owned.socket().send(big.data(), std::uint32_t(big.size()));
    sent_flag = true;
  });
  // The write is under way and the peer takes nothing more of it.
  ASSERT_TRUE(kiv::test::wait_until([&] { return RawPeer::unsent(other_end) > 0 && RawPeer::unread(peer.fd()) > 0; }));
  EXPECT_FALSE(sent_flag);
  owned.disconnect(5); // the GUI thread's, while the link thread is stuck
  sender.join();
  stop_flag = true;
  feeder.join();
  // The stalled link was dropped at once, not drained until the peer (which
  // never closes) gave up the wait.
  EXPECT_FALSE(log.contains("terminate_socket(): Winsock recv error"));
  EXPECT_EQ(-1, peer.find_other_end());
  std::vector<int> codes;
  for (const auto &e : owned.recorder().entries()) {
    if (e.type == SocketTcp::EventType_DISCONNECTED) {
      codes.push_back(e.code);
    }
  }
  // The failed write reported first (0), then the disconnect that waited.
  EXPECT_EQ((std::vector<int>{0, 5}), codes);
  EXPECT_TRUE(log.contains("socket send error `"));
  const Bytes data{1, 2, 3};
  owned.socket().send(data.data(), 3); // dropped: nothing left to write to
  EXPECT_EQ(2u, owned.recorder().count(SocketTcp::EventType_DISCONNECTED));
}

} // namespace
} // namespace kiv::tessor::client::net
