#pragma once

#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Observer.h"
#include "kiv/util/Delegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kiv::task {
class Event;
class RunLoopBase;
} // namespace kiv::task

namespace kiv::tessor::client::net {

class SocketTcpImpl;

// The client end of the session link's TCP connection. A receive thread
// waits on the socket with the time-out and hands each block (at most
// RECV_BLOCK_SIZE bytes) to the owner's thread, one at a time: it reads the
// next block only once the owner has emitted the last one. Silence longer
// than the time-out counts as a lost connection.
//
// Threads: construct, connect, disconnect and destroy on the owner's thread
// (whose run loop must be current at construction); send from any one
// thread (the link thread). Events reach the delegate on the owner's thread,
// except the disconnection that a failed send causes, emitted on the sender's.
class SocketTcp {
public:
  // First argument of the owner's events.
  enum EventType : int {
    EventType_DISCONNECTED = 0, // an int error code follows
    EventType_PACKET = 1,       // a std::vector<std::uint8_t> follows
  };
  // From the receive thread to the owner's thread.
  enum MainEventType : int {
    MainEventType_PACKET = 0, // a std::vector<std::uint8_t> follows
    MainEventType_ERROR = 1,  // an int error code follows
  };
  using Bytes = std::vector<std::uint8_t>;

  static constexpr std::uint32_t RECV_BLOCK_SIZE = 1024;
  // How long stop waits for the receive thread, in seconds.
  static constexpr double STOP_TIMEOUT = 100.0;

  class ThreadReceive : public kiv::sys::ThreadBase {
  public:
    explicit ThreadReceive(SocketTcp &socket);
    ~ThreadReceive() override;
    ThreadReceive(const ThreadReceive &) = delete;
    ThreadReceive &operator=(const ThreadReceive &) = delete;

    int start() { return run(); }
    // Wakes the thread out of its wait and waits for its end, bounded.
    void stop();
    // The owner handled the last block.
    void release_block() { _sync.signal(1); }
    bool is_running() const { return _running_flag; }

  protected:
    void do_run() override;

  private:
    void post_error(int code);
    // Waits until the owner handled the posted block, or a kill request.
    void wait_block();

    SocketTcp &_socket;
    int _pair_arr[2] = {-1, -1};
    kiv::sys::ThreadSync _sync;
    std::atomic<bool> _running_flag{false};
  };

  SocketTcp();
  ~SocketTcp();
  SocketTcp(const SocketTcp &) = delete;
  SocketTcp &operator=(const SocketTcp &) = delete;

  // address in host order (make_ip). 0 and the receive thread started, or
  // the connect's error (nothing started).
  int connect(std::uint32_t address, int port, double timeout_s);
  // Always ends in EventType_DISCONNECTED with err on the calling thread,
  // connected or not.
  void disconnect(int err);
  // Dropped without a connection; a failed write disconnects with 0.
  void send(const void *data_ptr, std::uint32_t count);

  // M: a method of T taking a kiv::task::Event reference.
  template <class T, auto M>
  void bind_process(T &obj) {
    _delegate.param_ref_set<T, kiv::task::Event, M>(obj);
  }
  void unbind_process() { _delegate.reset(); }

  static std::uint32_t make_ip(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return (std::uint32_t(b0) << 24) | (std::uint32_t(b1) << 16) | (std::uint32_t(b2) << 8) | std::uint32_t(b3);
  }
  // Whole seconds per wait of the receive thread: floor(timeout + 0.5);
  // -1 (no limit) for a time-out of 0 or less.
  static int calc_wait_s(double timeout_s);
  static void trace(const void *, std::uint32_t) {}

  double get_timeout() const { return _timeout_s; }

private:
  friend class ThreadReceive;

  void main_process(kiv::task::Event &event);
  void emit_disconnected(int err);
  // Under the mutex: stops the receive thread, drops the connection.
  void drop_impl();

  std::unique_ptr<SocketTcpImpl> _impl_aptr;
  std::atomic<double> _timeout_s{0};
  kiv::task::RunLoopBase *_run_loop_ptr = nullptr;
  kiv::task::Observer _observer{"kiv.tessor.client.net.SocketTcp"};
  kiv::util::Delegate _delegate;
  std::unique_ptr<ThreadReceive> _thread_receive_aptr;
  // Re-entrant: a failed send disconnects from inside send.
  std::recursive_mutex _mutex;
};

} // namespace kiv::tessor::client::net
