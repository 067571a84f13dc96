#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/sys/MonoCond.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kiv::task {

class IpcData;

// The reading end of a pipe port on Linux: a listening Unix socket that
// accepts one writer at a time (a writer of another user is refused) and
// cuts the stream into whole messages. A flock on a lock file beside the
// socket makes the name exclusive while the port lives and tells a stale
// socket file from a live one.
//
// recv runs on one reader thread; wait_connect may run on another (the
// host's controlling thread) at the same time, and close on any thread.
class IpcPortLocalImpl {
public:
  // Raises std::runtime_error when the socket cannot be created (the name is
  // taken by a live port, the path is too long, the folder is unsafe).
  explicit IpcPortLocalImpl(const std::string &name);
  virtual ~IpcPortLocalImpl();
  IpcPortLocalImpl(const IpcPortLocalImpl &) = delete;
  IpcPortLocalImpl &operator=(const IpcPortLocalImpl &) = delete;

  // Seconds; 0 or less waits without limit. Returns when a writer is
  // connected, on time-out or once the port is closed.
  void wait_connect(double timeout);
  // Seconds as above. True with one whole message; false on time-out, when
  // the port was closed, or when a writer came and went without a byte. A
  // message cut by the time-out goes on with the next call.
  bool recv(IpcData &data, double timeout);
  // Wakes every wait and makes this and later waits give up; writers are
  // cut off. Any thread; the sockets are closed by the destructor.
  void close();
  bool is_closed() const { return _closed_flag; }

private:
  enum class Io {
    DONE,      // the message is complete
    TIME_OUT,  // nothing more came in time; the partial message is kept
    CLOSED,    // the port was closed
    BROKEN,    // the writer left or broke the framing; disconnect
  };

  // Deadline in CLOCK_MONOTONIC milliseconds, -1 for none.
  bool connect_sync(std::int64_t deadline_ms);
  int accept_writer(std::int64_t deadline_ms);
  Io read_message(std::int64_t deadline_ms);
  Io read_some(std::uint8_t *dst_ptr, std::uint32_t len, std::uint32_t &got, std::int64_t deadline_ms);
  void disconnect(bool log_flag);
  void reset_message();
  void close_all_fds();

  int _h_pipe = -1;  // the listening socket
  int _wake_fd = -1; // eventfd, readable once the port is closed
  int _lock_fd = -1;
  std::string _name;
  std::string _path;
  std::string _lock_path;

  kiv::sys::MonoCond _cond; // guards the connection state below
  int _conn_fd = -1;
  kiv::conc::AtomicInt<bool> _connected_flag{false};
  kiv::conc::AtomicInt<bool> _closed_flag{false};
  bool _accepting_flag = false; // a thread waits in accept_writer

  // The message being read, kept across time-outs. Reader thread only.
  bool _read_pending = false;
  std::uint8_t _header[4] = {};
  std::uint32_t _header_len = 0;
  std::uint32_t _msg_size = 0;
  std::uint32_t _msg_len = 0;
  std::uint32_t _msg_cap = 0;
  std::unique_ptr<std::uint8_t[]> _msg_ptr;
};

} // namespace kiv::task
