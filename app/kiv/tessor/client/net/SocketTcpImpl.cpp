#include "kiv/tessor/client/net/SocketTcpImpl.h"

#include "kiv/net/SocketUtil.h"
#include "kiv/odbg/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kiv::tessor::client::net {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for events on fd until the deadline (none when unbounded). True when
// ready; false on time-out (errno ETIMEDOUT) or a poll failure.
bool wait_ready(int fd, short events, bool bounded_flag, Clock::time_point deadline) {
  for (;;) {
    int wait_ms = -1;
    if (bounded_flag) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        errno = ETIMEDOUT;
        return false;
      }
      wait_ms = static_cast<int>(left);
    }
    pollfd pfd{fd, events, 0};
    const int ret = ::poll(&pfd, 1, wait_ms);
    if (ret > 0) {
      return true;
    }
    if (ret < 0 && errno != EINTR) {
      return false;
    }
  }
}

Clock::time_point deadline_after(double timeout_s) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout_s));
}

} // namespace

SocketTcpImpl::SocketTcpImpl(SocketTcp &socket) : _socket(socket) { kiv::net::SocketUtil::use_instance(); }

SocketTcpImpl::~SocketTcpImpl() { disconnect(); }

int SocketTcpImpl::connect(std::uint32_t address, int port, double timeout_s) {
  disconnect();
  unsigned sock = kiv::net::SocketUtil::INVALID_SOCKET;
  if (!kiv::net::SocketUtil::use_instance().create_socket(sock)) {
    return errno;
  }
  _handle = static_cast<int>(sock);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(address);
  // Non-blocking, so that the caller's wait is bounded by the time-out.
  kiv::net::set_socket_non_blocking(_handle);
  int err = 0;
  if (::connect(_handle, reinterpret_cast<const sockaddr *>(&addr), sizeof(addr)) != 0) {
    err = errno;
    if (err == EINPROGRESS) {
      err = 0;
      if (!wait_ready(_handle, POLLOUT, timeout_s > 0, deadline_after(timeout_s))) {
        err = errno;
      } else {
        socklen_t len = sizeof(err);
        if (::getsockopt(_handle, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
          err = errno;
        }
      }
    }
  }
  if (err != 0) {
    KIV_LOG_ERR("socket connection error `%1%'", err);
    ::close(_handle);
    _handle = -1;
    return -1;
  }
  return 0;
}

int SocketTcpImpl::send(const void *data_ptr, std::uint32_t count, double timeout_s) {
  const auto *byte_ptr = static_cast<const std::uint8_t *>(data_ptr);
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t ret = ::send(_handle, byte_ptr + done, count - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (ret > 0) {
      done += static_cast<std::uint32_t>(ret);
      continue;
    }
    if (ret < 0 && errno == EINTR) {
      continue;
    }
    // A peer that stops reading holds the write at most the link's time-out.
    if (ret < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        wait_ready(_handle, POLLOUT, timeout_s > 0, deadline_after(timeout_s))) {
      continue;
    }
    KIV_LOG_ERR("socket send error `%1%'", ret == 0 ? 0 : errno);
    _broken_flag = true;
    return -1;
  }
  return 0;
}

int SocketTcpImpl::recv(void *buf_ptr, std::uint32_t &count) {
  ssize_t ret = 0;
  do {
    ret = ::recv(_handle, buf_ptr, count, MSG_DONTWAIT);
  } while (ret < 0 && errno == EINTR);
  if (ret < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    count = 0; // nothing after all: not an error
    return 0;
  }
  if (ret < 0) {
    KIV_LOG_ERR("socket recv error `%1%'", errno);
    count = 0;
    return -1;
  }
  if (ret == 0) {
    KIV_LOG_ERR("recv: remote server closed connection");
    count = 0;
    return -1;
  }
  count = static_cast<std::uint32_t>(ret);
  return 0;
}

void SocketTcpImpl::disconnect() {
  if (_handle >= 0 && _broken_flag) {
    // A peer that took nothing for the whole time-out will not close its
    // end either: waiting for it would hold the disconnect once more.
    const linger abort_now{1, 0};
    ::setsockopt(_handle, SOL_SOCKET, SO_LINGER, &abort_now, sizeof(abort_now));
    ::close(_handle);
    _handle = -1;
  }
  if (_handle >= 0) {
    unsigned sock = static_cast<unsigned>(_handle);
    kiv::net::SocketUtil::use_instance().terminate_socket(sock);
    _handle = -1;
  }
}

} // namespace kiv::tessor::client::net
