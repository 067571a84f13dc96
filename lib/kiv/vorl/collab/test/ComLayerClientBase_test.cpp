// The threaded base of a client layer: its thread's steps, the order of
// requests, the connected flag's guard on sends and receives, and the TCP
// test layer built on it.

#include "TcpTestTransport.h"

#include "kiv/sys/ThreadMgr.h"
#include "kiv/vorl/collab/ComLayerClientListener.h"
#include "kiv/vorl/object/DataMaster.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::RecordingComLayer;
using kiv::vorl::test::TcpTestClientLayer;
using Bytes = DataMaster::Bytes;

DataMaster data_of(const Bytes &bytes) {
  auto bytes_aptr = std::make_unique<Bytes>(bytes);
  DataMaster data;
  data.assign(bytes_aptr);
  return data;
}

std::string text_of(const DataMaster &data) {
  return std::string(reinterpret_cast<const char *>(data.data()), data.size());
}

DataMaster data_of(const std::string &text) { return data_of(Bytes(text.begin(), text.end())); }

class RecordingListener : public ComLayerClientListener {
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
  std::vector<kiv::sys::ThreadMgr::IdType> threads() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _threads;
  }

protected:
  void do_receive(const DataMaster &message) override { add("receive " + text_of(message)); }
  void do_notify_connecting() override { add("connecting"); }
  void do_notify_connected() override { add("connected"); }
  void do_notify_disconnected() override { add("disconnected"); }

private:
  void add(const std::string &call) {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.push_back(call);
    _threads.push_back(kiv::sys::ThreadMgr::get_current_thread_id());
  }
  std::mutex _mutex;
  std::vector<std::string> _calls;
  std::vector<kiv::sys::ThreadMgr::IdType> _threads;
};

// Records the order and the thread of the transport's own steps.
class StepLayer : public RecordingComLayer {
public:
  ~StepLayer() override { stop(); }
  std::vector<std::string> steps() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _steps;
  }
  std::atomic<kiv::sys::ThreadMgr::IdType> _init_thread{0};

protected:
  void do_init() override {
    _init_thread = kiv::sys::ThreadMgr::get_current_thread_id();
    add("init");
  }
  void do_restore() override { add("restore"); }
  void do_notify_exiting() override { add("exiting"); }
  void do_notify_running() override { add("running"); }

private:
  void add(const std::string &step) {
    std::lock_guard<std::mutex> lock(_mutex);
    _steps.push_back(step);
  }
  std::mutex _mutex;
  std::vector<std::string> _steps;
};

TEST(ComLayerClientBase, TheThreadSetsUpBeforeRunReturnsAndTearsDownAtStop) {
  StepLayer layer;
  RecordingListener listener;
  ASSERT_EQ(layer.run(), 0);
  EXPECT_EQ(layer.steps(), (std::vector<std::string>{"init", "running"}));
  layer.bind(listener);
  layer.connect();
  ASSERT_TRUE(listener.wait_call("connected"));
  for (const auto thread : listener.threads()) {
    EXPECT_EQ(thread, layer._init_thread.load());
  }
  EXPECT_NE(layer._init_thread.load(), kiv::sys::ThreadMgr::get_current_thread_id());
  layer.stop();
  EXPECT_EQ(layer.steps(), (std::vector<std::string>{"init", "running", "exiting", "restore"}));
}

TEST(ComLayerClientBase, ASecondConnectOnlyWarnsAndADisconnectWhileDownStillAnswers) {
  RecordingComLayer layer;
  RecordingListener listener;
  ASSERT_EQ(layer.run(), 0);
  layer.bind(listener);
  kiv::test::LogCapture cap;
  layer.disconnect();
  ASSERT_TRUE(listener.wait_call("disconnected"));
  layer.connect();
  layer.connect();
  layer.disconnect();
  ASSERT_TRUE(kiv::test::wait_until([&] { return listener.calls().size() == 4; }));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"disconnected", "connecting", "connected", "disconnected"}));
  EXPECT_EQ(layer.get_nbr_connect(), 1);
  EXPECT_EQ(layer.get_nbr_disconnect(), 1);
  int already_connected = 0;
  int already_disconnected = 0;
  for (const auto &line : cap.lines()) {
    already_connected += (line.text == "Already connected" && line.level == 3) ? 1 : 0;
    already_disconnected += (line.text == "Already disconnected" && line.level == 3) ? 1 : 0;
  }
  EXPECT_EQ(already_connected, 1);
  EXPECT_EQ(already_disconnected, 1);
}

TEST(ComLayerClientBase, AFailedConnectAnswersDisconnectedAndLeavesTheLayerDown) {
  RecordingComLayer layer;
  RecordingListener listener;
  ASSERT_EQ(layer.run(), 0);
  layer.bind(listener);
  layer.set_connect_result(-1);
  layer.connect();
  ASSERT_TRUE(listener.wait_call("disconnected"));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"connecting", "disconnected"}));
  layer.send(data_of("lost"));
  layer.set_connect_result(0);
  layer.connect();
  layer.send(data_of("kept"));
  ASSERT_TRUE(layer.wait_sent(1));
  ASSERT_EQ(layer.sent().size(), 1u);
  EXPECT_EQ(layer.sent()[0], Bytes({'k', 'e', 'p', 't'}));
}

TEST(ComLayerClientBase, MessagesPassOnlyWhileConnectedAndBound) {
  RecordingComLayer layer;
  RecordingListener listener;
  ASSERT_EQ(layer.run(), 0);
  layer.bind(listener);
  // The layer handles requests in order, so a send that came through shows
  // that every request before it was handled.
  layer.receive(data_of("early"));
  layer.send(data_of("early"));
  layer.connect();
  layer.receive(data_of("one"));
  layer.send(data_of("a"));
  layer.send(data_of("b"));
  ASSERT_TRUE(layer.wait_sent(2));
  layer.unbind();
  layer.receive(data_of("late"));
  layer.send(data_of("c"));
  ASSERT_TRUE(layer.wait_sent(3));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"connecting", "connected", "receive one"}));
  const auto sent = layer.sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], Bytes({'a'}));
  EXPECT_EQ(sent[2], Bytes({'c'}));
}

TEST(ComLayerClientBase, OnceUnbindReturnsTheOldListenerHearsNothingMore) {
  RecordingComLayer layer;
  auto listener_aptr = std::make_unique<RecordingListener>();
  ASSERT_EQ(layer.run(), 0);
  layer.bind(*listener_aptr);
  layer.connect();
  ASSERT_TRUE(listener_aptr->wait_call("connected"));
  for (int i = 0; i < 2000; ++i) {
    layer.receive(data_of("x"));
  }
  layer.unbind();
  const std::size_t heard = listener_aptr->calls().size();
  listener_aptr.reset(); // a listener gone would be a use after free under ASan
  layer.receive(data_of("y"));
  layer.send(data_of("marker"));
  ASSERT_TRUE(layer.wait_sent(1));
  EXPECT_GE(heard, 2u);
}

TEST(ComLayerClientBase, RequestsBeforeRunOrAfterStopAreDropped) {
  RecordingComLayer layer;
  RecordingListener listener;
  layer.bind(listener);
  layer.connect();
  ASSERT_EQ(layer.run(), 0);
  layer.bind(listener);
  layer.send(data_of("down"));
  layer.connect();
  ASSERT_TRUE(listener.wait_call("connected"));
  layer.stop();
  layer.send(data_of("after"));
  layer.disconnect();
  EXPECT_TRUE(layer.sent().empty());
  EXPECT_EQ(layer.get_nbr_connect(), 1);
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"connecting", "connected"}));
}

// A raw TCP peer for the TCP test layer: accepts one connection.
class RawPeer {
public:
  RawPeer() {
    _listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(_listen_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    EXPECT_EQ(::listen(_listen_fd, 1), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(_listen_fd, reinterpret_cast<sockaddr *>(&addr), &len);
    _port = ntohs(addr.sin_port);
  }
  ~RawPeer() {
    close_peer();
    ::close(_listen_fd);
  }
  void accept_peer() { _fd = ::accept4(_listen_fd, nullptr, nullptr, SOCK_CLOEXEC); }
  void write_raw(const Bytes &bytes) { ASSERT_EQ(::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
  void write_frame(const std::string &text) {
    ASSERT_TRUE(kiv::vorl::test::write_frame(_fd, reinterpret_cast<const std::uint8_t *>(text.data()),
                                             static_cast<std::uint32_t>(text.size())));
  }
  // One whole frame, read with a bounded wait.
  std::string read_frame() {
    timeval tv{20, 0};
    ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    std::uint8_t head[4];
    if (!read_all(head, 4)) {
      return "<none>";
    }
    const std::uint32_t len = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                              (std::uint32_t{head[2]} << 8) | std::uint32_t{head[3]};
    std::string text(len, '\0');
    if (!read_all(reinterpret_cast<std::uint8_t *>(text.data()), len)) {
      return "<cut>";
    }
    return text;
  }
  void close_peer() {
    if (_fd >= 0) {
      ::close(_fd);
      _fd = -1;
    }
  }
  std::uint16_t get_port() const { return _port; }

private:
  bool read_all(std::uint8_t *data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::recv(_fd, data, size, 0);
      if (n <= 0) {
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  int _listen_fd = -1;
  int _fd = -1;
  std::uint16_t _port = 0;
};

TEST(TcpTestClientLayer, FramesTravelBothWaysAndAnOversizedOneIsSkipped) {
  RawPeer peer;
  TcpTestClientLayer layer(peer.get_port());
  RecordingListener listener;
  ASSERT_EQ(layer.run(), 0);
  layer.bind(listener);
  layer.connect();
  peer.accept_peer();
  ASSERT_TRUE(listener.wait_call("connected"));
  layer.send(data_of("hello"));
  layer.send(data_of(""));
  EXPECT_EQ(peer.read_frame(), "hello");
  EXPECT_EQ(peer.read_frame(), "");

  peer.write_frame("first");
  // A frame claiming one byte over the limit is read past, not kept.
  const std::uint32_t over = kiv::vorl::test::MAX_FRAME_SIZE + 1;
  peer.write_raw(Bytes{static_cast<std::uint8_t>(over >> 24), static_cast<std::uint8_t>(over >> 16),
                       static_cast<std::uint8_t>(over >> 8), static_cast<std::uint8_t>(over)});
  const Bytes chunk(1u << 20, 0xAB);
  for (std::uint32_t left = over; left > 0;) {
    const std::uint32_t n = std::min<std::uint32_t>(left, static_cast<std::uint32_t>(chunk.size()));
    peer.write_raw(Bytes(chunk.begin(), chunk.begin() + n));
    left -= n;
  }
  peer.write_frame("second");
  ASSERT_TRUE(listener.wait_call("receive second"));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"connecting", "connected", "receive first", "receive second"}));
  EXPECT_EQ(layer.get_nbr_skipped_frames(), 1u);
  layer.disconnect();
  ASSERT_TRUE(listener.wait_call("disconnected"));
}

TEST(TcpTestClientLayer, APeerClosingMidFrameDeliversNothingAndDisconnectStillAnswers) {
  RawPeer peer;
  TcpTestClientLayer layer(peer.get_port());
  RecordingListener listener;
  ASSERT_EQ(layer.run(), 0);
  layer.bind(listener);
  layer.connect();
  peer.accept_peer();
  ASSERT_TRUE(listener.wait_call("connected"));
  peer.write_raw(Bytes{0, 0, 0, 10, 'c', 'u', 't'});
  peer.close_peer();
  layer.disconnect();
  ASSERT_TRUE(listener.wait_call("disconnected"));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"connecting", "connected", "disconnected"}));
}

TEST(TcpTestClientLayer, ConnectingToAClosedPortFails) {
  std::uint16_t port = 0;
  {
    RawPeer peer;
    port = peer.get_port();
  }
  TcpTestClientLayer layer(port);
  RecordingListener listener;
  ASSERT_EQ(layer.run(), 0);
  layer.bind(listener);
  kiv::test::LogCapture cap;
  layer.connect();
  ASSERT_TRUE(listener.wait_call("disconnected"));
  EXPECT_EQ(listener.calls(), (std::vector<std::string>{"connecting", "disconnected"}));
  EXPECT_TRUE(cap.contains("TcpTestClientLayer::do_connect(): Connect to port"));
}

} // namespace
