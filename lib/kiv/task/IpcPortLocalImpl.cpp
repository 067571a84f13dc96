#include "kiv/task/IpcPortLocalImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/MonoClock.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcLogThinner.h"
#include "kiv/task/IpcUnix.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kiv::task {

namespace {

using kiv::odbg::Debugger;
using kiv::sys::MonoClock;

// Connections a writer may queue while another one is served; a writer
// beyond them waits in connect, as for a busy pipe.
constexpr int BACKLOG = 8;
// A declared length is only a claim: memory grows with the bytes that
// really arrive beyond this first block.
constexpr std::uint32_t FIRST_BLOCK_MAX = 16u << 20;

// Seconds to an absolute CLOCK_MONOTONIC deadline in ms, rounded up;
// -1 (no limit) for 0, less, NaN or a time-out too long to matter.
std::int64_t make_deadline_ms(double timeout) {
  if (!(timeout > 0.0)) {
    return -1;
  }
  const double ms = std::ceil(timeout * 1000.0);
  if (ms > 1e12) {
    return -1;
  }
  return MonoClock::now_ms() + static_cast<std::int64_t>(ms);
}

int remaining_ms(std::int64_t deadline_ms) {
  if (deadline_ms < 0) {
    return -1;
  }
  const std::int64_t rem = deadline_ms - MonoClock::now_ms();
  return static_cast<int>(std::clamp<std::int64_t>(rem, 0, INT_MAX));
}

// A writer that connected and left without a byte happens in floods when a
// peer loops: one thinned-out line for the whole process.
void log_no_data() {
  static IpcLogThinner thinner;
  const IpcLogThinner::Verdict verdict = thinner.next();
  if (verdict.log_flag) {
    KIV_LOG(Debugger::Level_ERROR, "connect_sync(): ConnectNamedPipe() returned ERROR_NO_DATA.");
  }
  if (verdict.announce_flag) {
    KIV_LOG(Debugger::Level_ERROR, "connect_sync(): Too many ERROR_NO_DATA, logging only every %1% errors from now.",
            verdict.step);
  }
}

} // namespace

IpcPortLocalImpl::IpcPortLocalImpl(const std::string &name) : _name(name) {
  int err = _cond.init();
  if (err == 0) {
    err = IpcUnix::make_paths(name, _path, _lock_path);
  }
  if (err == 0) {
    err = IpcUnix::prepare_folder();
  }
  if (err == 0) {
    _lock_fd = open(_lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (_lock_fd < 0 || flock(_lock_fd, LOCK_EX | LOCK_NB) != 0) {
      err = errno; // EWOULDBLOCK: a live port holds the name
    }
  }
  // Holding the lock, any socket file left here belongs to a dead port.
  if (err == 0 && unlink(_path.c_str()) != 0 && errno != ENOENT) {
    err = errno;
  }
  bool bound_flag = false;
  if (err == 0) {
    _h_pipe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (_h_pipe < 0) {
      err = errno;
    }
  }
  if (err == 0) {
    sockaddr_un addr;
    const socklen_t len = IpcUnix::fill_addr(&addr, _path);
    if (bind(_h_pipe, reinterpret_cast<const sockaddr *>(&addr), len) != 0) {
      err = errno;
    } else {
      bound_flag = true;
      if (listen(_h_pipe, BACKLOG) != 0) {
        err = errno;
      }
    }
  }
  if (err != 0) {
    const std::string path = IpcUnix::get_folder() + "/" + name;
    KIV_LOG(Debugger::Level_ERROR, "ctor(): CreateNamedPipeA() failed (\"%2%\"). Returned Windows error code 0x%1rm8w0X%.",
            err, path.c_str());
    if (bound_flag) {
      unlink(_path.c_str());
    }
    close_all_fds();
    _cond.destroy();
    throw std::runtime_error("kiv::task::IpcPortLocalImpl::ctor(): CreateNamedPipe() failed.");
  }
  _wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (_wake_fd < 0) {
    // The port still works; only close() wakes its waits less surely.
    KIV_LOG(Debugger::Level_ERROR, "ctor(): CreateEventA() failed (\"%2%\"). Returned Windows error code 0x%1rm8w0X%.",
            errno, _path.c_str());
  }
  KIV_LOG(Debugger::Level_INFO, "ctor(): Opened named pipe \"%1%\"", _name.c_str());
}

IpcPortLocalImpl::~IpcPortLocalImpl() {
  try {
    close();
    if (_conn_fd >= 0) {
      disconnect(false);
    }
    if (_wake_fd >= 0 && ::close(_wake_fd) != 0) {
      KIV_LOG(Debugger::Level_ERROR,
              "dtor(): CloseHandle() failed on the event (\"%2%\"). Returned Windows error code 0x%1rm8w0X%.", errno,
              _name.c_str());
    }
    _wake_fd = -1;
    if (_h_pipe >= 0 && ::close(_h_pipe) != 0) {
      KIV_LOG(Debugger::Level_ERROR,
              "dtor(): CloseHandle() failed on the pipe (\"%2%\"). Returned Windows error code 0x%1rm8w0X%.", errno,
              _name.c_str());
    }
    _h_pipe = -1;
    unlink(_path.c_str());
    close_all_fds();
    _cond.destroy();
  } catch (...) {
  }
}

void IpcPortLocalImpl::close_all_fds() {
  for (int *fd_ptr : {&_conn_fd, &_wake_fd, &_h_pipe, &_lock_fd}) {
    if (*fd_ptr >= 0) {
      ::close(*fd_ptr);
      *fd_ptr = -1;
    }
  }
}

void IpcPortLocalImpl::wait_connect(double timeout) {
  if (!_connected_flag) {
    connect_sync(make_deadline_ms(timeout));
  }
}

void IpcPortLocalImpl::close() {
  _cond.lock();
  if (!_closed_flag) {
    _closed_flag = true;
    // Writers get a broken pipe and new ones are refused (they retry as
    // for a missing port) instead of filling a buffer nobody reads.
    if (_conn_fd >= 0) {
      shutdown(_conn_fd, SHUT_RDWR);
    }
    if (_h_pipe >= 0) {
      shutdown(_h_pipe, SHUT_RDWR);
    }
    if (_wake_fd >= 0) {
      // Left unread: every later poll sees it at once.
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = write(_wake_fd, &one, sizeof(one));
    }
    _cond.broadcast();
  }
  _cond.unlock();
}

bool IpcPortLocalImpl::connect_sync(std::int64_t deadline_ms) {
  _cond.lock();
  // Another thread may be accepting already (the reader and the host's
  // controlling thread both wait for the guest): wait for its outcome.
  while (!_closed_flag && !_connected_flag && _accepting_flag) {
    if (deadline_ms < 0) {
      _cond.wait_until(nullptr);
    } else {
      const std::int64_t rem = deadline_ms - MonoClock::now_ms();
      if (rem <= 0) {
        break;
      }
      const timespec ts = MonoClock::make_deadline(rem);
      _cond.wait_until(&ts);
    }
  }
  if (_closed_flag || _connected_flag || _accepting_flag) {
    const bool connected_flag = _connected_flag && !_closed_flag;
    _cond.unlock();
    return connected_flag;
  }
  _accepting_flag = true;
  _cond.unlock();

  const int fd = accept_writer(deadline_ms);

  _cond.lock();
  _accepting_flag = false;
  if (fd >= 0) {
    if (_closed_flag) {
      ::close(fd);
    } else {
      _conn_fd = fd;
      _connected_flag = true;
    }
  }
  _cond.broadcast();
  const bool connected_flag = _connected_flag;
  _cond.unlock();
  return connected_flag;
}

int IpcPortLocalImpl::accept_writer(std::int64_t deadline_ms) {
  for (;;) {
    pollfd fds[2] = {{_h_pipe, POLLIN, 0}, {_wake_fd, POLLIN, 0}};
    const int r = poll(fds, (_wake_fd >= 0) ? 2 : 1, remaining_ms(deadline_ms));
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      KIV_LOG(Debugger::Level_ERROR, "connect_sync(): WaitForSingleObject failed, Windows error code 0x%1rm8w0X%",
              errno);
      return -1;
    }
    if (r == 0 || _closed_flag) {
      return -1;
    }
    const int fd = accept4(_h_pipe, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) {
        continue;
      }
      KIV_LOG(Debugger::Level_ERROR, "connect_sync(): ConnectNamedPipe() failed, Windows error code 0x%1rm8w0X%",
              errno);
      return -1;
    }
    uid_t uid = 0;
    const bool uid_flag = IpcUnix::get_peer_uid(fd, uid);
    if (!uid_flag || uid != geteuid()) {
      KIV_LOG(Debugger::Level_ERROR,
              "IpcPortLocalImpl::connect_sync(): Refused a writer of user %1% on named pipe \"%2%\".",
              uid_flag ? static_cast<long>(uid) : -1L, _name.c_str());
      ::close(fd);
      continue;
    }
    std::uint8_t byte = 0;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      ::close(fd);
      log_no_data();
      return -1;
    }
    return fd;
  }
}

bool IpcPortLocalImpl::recv(IpcData &data, double timeout) {
  const std::int64_t deadline_ms = make_deadline_ms(timeout);
  for (;;) {
    if (_closed_flag) {
      return false;
    }
    if (!_connected_flag && !connect_sync(deadline_ms)) {
      return false;
    }
    switch (read_message(deadline_ms)) {
    case Io::DONE: {
      const std::uint32_t size = _msg_size;
      std::uint8_t *block_ptr = (size > 0) ? _msg_ptr.release() : nullptr;
      reset_message();
      data = IpcData(block_ptr, size);
      return true;
    }
    case Io::TIME_OUT:
    case Io::CLOSED:
      return false;
    case Io::BROKEN:
      // Wait for the next writer on the same name.
      disconnect(!_closed_flag);
      break;
    }
  }
}

IpcPortLocalImpl::Io IpcPortLocalImpl::read_message(std::int64_t deadline_ms) {
  while (_header_len < IpcUnix::HEADER_SIZE) {
    std::uint32_t got = 0;
    const Io io = read_some(_header + _header_len, IpcUnix::HEADER_SIZE - _header_len, got, deadline_ms);
    if (io == Io::BROKEN && _read_pending && !_closed_flag) {
      KIV_LOG(Debugger::Level_ERROR,
              "IpcPortLocalImpl::recv(): Writer of named pipe \"%1%\" left inside a message header (%2% of 4 bytes).",
              _name.c_str(), static_cast<unsigned int>(_header_len));
    }
    if (io != Io::DONE) {
      return io;
    }
    _read_pending = true;
    _header_len += got;
    if (_header_len == IpcUnix::HEADER_SIZE) {
      _msg_size = IpcUnix::decode_header(_header);
      if (_msg_size > IpcUnix::MAX_MSG_SIZE) {
        KIV_LOG(Debugger::Level_ERROR,
                "IpcPortLocalImpl::recv(): Message of %1% bytes on named pipe \"%2%\" is over the limit of %3% bytes, "
                "dropping the writer.",
                static_cast<unsigned int>(_msg_size), _name.c_str(), static_cast<unsigned int>(IpcUnix::MAX_MSG_SIZE));
        return Io::BROKEN;
      }
      if (_msg_size > 0) {
        _msg_cap = std::min(_msg_size, FIRST_BLOCK_MAX);
        _msg_ptr.reset(new std::uint8_t[_msg_cap]);
      }
    }
  }
  while (_msg_len < _msg_size) {
    if (_msg_len == _msg_cap) {
      const std::uint32_t new_cap = static_cast<std::uint32_t>(std::min<std::uint64_t>(_msg_size, std::uint64_t(_msg_cap) * 2));
      std::unique_ptr<std::uint8_t[]> new_ptr(new std::uint8_t[new_cap]);
      std::memcpy(new_ptr.get(), _msg_ptr.get(), _msg_len);
      _msg_ptr = std::move(new_ptr);
      _msg_cap = new_cap;
    }
    std::uint32_t got = 0;
    const Io io = read_some(_msg_ptr.get() + _msg_len, _msg_cap - _msg_len, got, deadline_ms);
    if (io == Io::BROKEN && !_closed_flag) {
      KIV_LOG(Debugger::Level_ERROR,
              "IpcPortLocalImpl::recv(): Writer of named pipe \"%1%\" left inside a message (%2% of %3% bytes).",
              _name.c_str(), static_cast<unsigned int>(_msg_len), static_cast<unsigned int>(_msg_size));
    }
    if (io != Io::DONE) {
      return io;
    }
    _msg_len += got;
  }
  return Io::DONE;
}

IpcPortLocalImpl::Io IpcPortLocalImpl::read_some(std::uint8_t *dst_ptr, std::uint32_t len, std::uint32_t &got,
                                                 std::int64_t deadline_ms) {
  for (;;) {
    if (_closed_flag) {
      return Io::CLOSED;
    }
    // Without a time-out the read itself may block: close() shuts the
    // connection down, which wakes it. With one, try first (under load the
    // bytes are usually there) and poll only when nothing is.
    const ssize_t n = ::recv(_conn_fd, dst_ptr, len, (deadline_ms < 0) ? MSG_WAITALL : MSG_DONTWAIT);
    if (n > 0) {
      got = static_cast<std::uint32_t>(n);
      return Io::DONE;
    }
    if (n == 0) {
      return Io::BROKEN;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      if (errno != ECONNRESET && !_closed_flag) {
        KIV_LOG(Debugger::Level_ERROR, "recv(): ReadFile() failed (\"%2%\"). Returned Windows error code 0x%1rm8w0X%.",
                errno, _name.c_str());
      }
      return Io::BROKEN;
    }
    pollfd fds[2] = {{_conn_fd, POLLIN, 0}, {_wake_fd, POLLIN, 0}};
    const int r = poll(fds, (_wake_fd >= 0) ? 2 : 1, remaining_ms(deadline_ms));
    if (r < 0) {
      if (errno == EINTR) {
        continue;
      }
      KIV_LOG(Debugger::Level_ERROR, "recv(): WaitForSingleObject() failed. Returned Windows error code 0x%1rm8w0X%.",
              errno);
      return Io::TIME_OUT;
    }
    if (r == 0) {
      return Io::TIME_OUT;
    }
  }
}

void IpcPortLocalImpl::disconnect(bool log_flag) {
  _cond.lock();
  const int fd = _conn_fd;
  _conn_fd = -1;
  _connected_flag = false;
  _cond.unlock();
  reset_message();
  if (fd < 0) {
    return;
  }
  if (::close(fd) != 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "disconnect(): DisconnectNamedPipe() failed (\"%2%\"). Returned Windows error code 0x%1rm8w0X%.", errno,
            _name.c_str());
  } else if (log_flag) {
    KIV_LOG(Debugger::Level_INFO, "disconnect(): Closed named pipe \"%1%\"", _name.c_str());
  }
}

void IpcPortLocalImpl::reset_message() {
  _read_pending = false;
  _header_len = 0;
  _msg_size = 0;
  _msg_len = 0;
  _msg_cap = 0;
  _msg_ptr.reset();
}

} // namespace kiv::task
