#pragma once

// Test transports between client masters and a document server, over TCP
// on 127.0.0.1 with a kernel-chosen port. Each message travels as a 4-byte
// big-endian length and its bytes; a frame claiming more than MAX_FRAME_SIZE
// is skipped unread. Also an in-memory client layer that keeps what it is
// asked to send.

#include "kiv/vorl/collab/ComLayerClientBase.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/object/DataMaster.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kiv::vorl {
class ComLayerServerListener;
}

namespace kiv::vorl::test {

constexpr std::uint32_t MAX_FRAME_SIZE = 64u << 20;

// Writes one frame; false when the socket failed.
bool write_frame(int fd, const std::uint8_t *data, std::uint32_t size);

// Splits a byte stream into frames; frames over MAX_FRAME_SIZE are skipped.
class FrameReader {
public:
  // Appends received bytes; calls on_frame for each whole frame.
  void feed(const std::uint8_t *data, std::size_t size,
            const std::function<void(std::vector<std::uint8_t> &frame)> &on_frame);
  // Bytes of a frame begun and not finished.
  bool is_mid_frame() const { return !_buf.empty() || _skip_left != 0; }
  std::uint64_t get_nbr_skipped() const { return _nbr_skipped; }

private:
  std::vector<std::uint8_t> _buf;
  std::uint64_t _skip_left = 0;
  std::uint64_t _nbr_skipped = 0;
};

// The server end: one thread accepts connections, reads every client and
// calls the bound listener's receive and notify_disconnected; the listener's
// sends go out on that thread. Clients are named "client-1", "client-2", ...
// in connection order.
class TcpTestServer : public ComLayerServer {
public:
  TcpTestServer();
  ~TcpTestServer() override;

  std::uint16_t get_port() const { return _port; }
  // Runs fn on the server thread and waits for it (aborts the test program
  // when it does not run within the wait deadline).
  void call(const std::function<void()> &fn);
  // Ends the thread and closes every connection; the listener is not told.
  void stop();

  // Results of the listener's receive, in arrival order (server thread; read
  // them through call).
  const std::vector<int> &use_receive_results() const { return _receive_results; }
  std::vector<std::string> get_clients();
  std::uint64_t get_nbr_skipped_frames() const { return _nbr_skipped_frames; }
  // Asked on the server thread before each message goes to a client; false
  // drops it, as a lost message. Set it through call; empty keeps all.
  using SendFilter = std::function<bool(const std::string &client, const std::uint8_t *data, std::uint32_t size)>;
  void set_send_filter(SendFilter filter) { _send_filter = std::move(filter); }

protected:
  void do_bind(ComLayerServerListener &listener) override { _listener_ptr = &listener; }
  void do_send(const std::string &client, const std::uint8_t *data, std::uint32_t size) override;
  void do_broadcast(const std::uint8_t *data, std::uint32_t size) override;
  void do_broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size) override;

private:
  struct Client {
    int _fd = -1;
    FrameReader _reader;
  };

  void body();
  void accept_client();
  // False when the client's connection ended.
  bool read_client(const std::string &name, Client &client);
  void drop_client(const std::string &name);
  void run_calls();
  void wake();

  int _listen_fd = -1;
  int _wake_fd = -1;
  std::uint16_t _port = 0;
  std::thread _thread;
  std::atomic<bool> _stop_flag{false};
  ComLayerServerListener *_listener_ptr = nullptr;
  std::map<std::string, Client> _client_map; // server thread only
  std::mutex _names_mutex;
  std::vector<std::string> _names; // connected clients, for other threads
  int _nbr_accepted = 0;
  std::vector<int> _receive_results;
  SendFilter _send_filter; // server thread only
  std::atomic<std::uint64_t> _nbr_skipped_frames{0};
  std::mutex _call_mutex;
  std::deque<std::function<void()>> _calls;
};

// The client end: connect opens the TCP link (a reader thread hands every
// frame to receive), disconnect closes it.
class TcpTestClientLayer : public ComLayerClientBase {
public:
  explicit TcpTestClientLayer(std::uint16_t port);
  ~TcpTestClientLayer() override;

  // Closes the socket under the layer, as a dropped link would (any thread).
  void break_link();
  std::uint64_t get_nbr_skipped_frames() const { return _nbr_skipped_frames; }
  // Frames received whose first byte is type (0 to 7).
  std::uint64_t get_nbr_received(std::uint8_t type) const { return _nbr_received_arr[type & 7]; }

protected:
  void do_init() override {}
  void do_restore() override { close_link(); }
  int do_connect() override;
  void do_disconnect() override { close_link(); }
  void do_send(const DataMaster &message) override;
  void do_notify_exiting() override {}
  void do_notify_running() override {}

private:
  void read_body(int fd);
  void close_link();

  const std::uint16_t _port;
  std::atomic<int> _fd{-1};
  std::thread _reader;
  std::atomic<std::uint64_t> _nbr_skipped_frames{0};
  std::atomic<std::uint64_t> _nbr_received_arr[8] = {};
};

// A layer without a transport: connect succeeds unless told otherwise, and
// what it is asked to send is kept.
class RecordingComLayer : public ComLayerClientBase {
public:
  RecordingComLayer() = default;
  ~RecordingComLayer() override;

  void set_connect_result(int rc) { _connect_rc = rc; }
  std::vector<DataMaster::Bytes> sent();
  // Waits (bounded) until at least n messages were sent.
  bool wait_sent(std::size_t n);
  int get_nbr_connect() const { return _nbr_connect; }
  int get_nbr_disconnect() const { return _nbr_disconnect; }

protected:
  void do_init() override {}
  void do_restore() override {}
  int do_connect() override {
    ++_nbr_connect;
    return _connect_rc;
  }
  void do_disconnect() override { ++_nbr_disconnect; }
  void do_send(const DataMaster &message) override;
  void do_notify_exiting() override {}
  void do_notify_running() override {}

private:
  std::atomic<int> _connect_rc{0};
  std::atomic<int> _nbr_connect{0};
  std::atomic<int> _nbr_disconnect{0};
  std::mutex _mutex;
  std::condition_variable _cond;
  std::vector<DataMaster::Bytes> _sent;
};

} // namespace kiv::vorl::test
