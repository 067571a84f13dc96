#include "kiv/net/SocketUtil.h"

#include "kiv/net/Terminal.h"
#include "kiv/odbg/Log.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kiv::net {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline, at least 0.
int ms_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return (left > 0) ? static_cast<int>(left) : 0;
}

// Waits until sock is ready for events or deadline passes. Returns true when
// ready (or in error: the next call reports it), false on time-out with errno
// set to ETIMEDOUT.
bool wait_ready(int sock, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd pfd{sock, events, 0};
    const int ret = ::poll(&pfd, 1, ms_left(deadline));
    if (ret > 0) {
      return true;
    }
    if (ret == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) {
      // The socket call that follows reports the real fault.
      return true;
    }
  }
}

bool would_block(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

} // namespace

int create_local_socket_pair(int socks[2]) {
  if (socks == nullptr) {
    return -1;
  }
  int pair[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    socks[0] = -1;
    socks[1] = -1;
    return -1;
  }
  socks[0] = pair[0];
  socks[1] = pair[1];
  return 0;
}

int close_socket(int sock) { return ::close(sock); }

long write_socket(int sock, const char *data, size_t len) {
  return static_cast<long>(::send(sock, data, len, MSG_NOSIGNAL));
}

int set_socket_non_blocking(int sock) {
  const int flags = ::fcntl(sock, F_GETFL, 0);
  if (flags == -1) {
    return -1;
  }
  return (::fcntl(sock, F_SETFL, flags | O_NONBLOCK) == -1) ? -1 : 0;
}

SocketUtil::SocketUtil() { start_winsock(); }

SocketUtil::~SocketUtil() { end_winsock(); }

bool SocketUtil::start_winsock() { return true; }

void SocketUtil::end_winsock() {}

bool SocketUtil::create_socket(unsigned &sock) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd == -1) {
    KIV_LOG_ERR("create_socket(): Winsock socket creation error %1%", errno);
    sock = INVALID_SOCKET;
    return false;
  }
  sock = static_cast<unsigned>(fd);
  return true;
}

void SocketUtil::terminate_socket(unsigned &sock) {
  const int fd = static_cast<int>(sock);
  if (::shutdown(fd, SHUT_WR) != 0) {
    KIV_LOG_ERR("terminate_socket(): Winsock shutdown error %1% for socket %2%", errno, sock);
  }

  // Drain until the peer closes. Never blocks in recv, and a peer that keeps
  // the connection open cannot hold the caller longer than the stall bound.
  const auto deadline = Clock::now() + std::chrono::milliseconds(STALL_TIMEOUT_MS);
  char buf[256];
  for (;;) {
    const ssize_t ret = ::recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
    if (ret == 0) {
      break;
    }
    if (ret > 0) {
      continue;
    }
    if (errno == EINTR) {
      continue;
    }
    if (would_block(errno) && wait_ready(fd, POLLIN, deadline)) {
      continue;
    }
    KIV_LOG_ERR("terminate_socket(): Winsock recv error %1% for socket %2%", errno, sock);
    break;
  }

  if (::close(fd) != 0) {
    KIV_LOG_ERR("terminate_socket(): Winsock closesocket error %1% for socket %2%", errno, sock);
  }
  sock = INVALID_SOCKET;
}

bool SocketUtil::set_socket_as_non_blocking(unsigned &sock) {
  if (set_socket_non_blocking(static_cast<int>(sock)) != 0) {
    KIV_LOG_ERR("set_socket_as_non_blocking(): Winsock ioctlsocket error %1% for socket %2%", errno, sock);
    return false;
  }
  return true;
}

void SocketUtil::send_data(unsigned sock, const uint8_t *data, int len) {
  const int fd = static_cast<int>(sock);
  const size_t total = (len > 0) ? static_cast<size_t>(len) : 0;
  size_t sent = 0;
  auto deadline = Clock::now() + std::chrono::milliseconds(STALL_TIMEOUT_MS);
  do {
    const ssize_t ret = ::send(fd, data + sent, total - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (ret >= 0) {
      sent += static_cast<size_t>(ret);
      if (ret > 0) {
        // The bound is on a stall, not on the whole transfer.
        deadline = Clock::now() + std::chrono::milliseconds(STALL_TIMEOUT_MS);
      }
      continue;
    }
    if (errno == EINTR) {
      continue;
    }
    if (would_block(errno) && wait_ready(fd, POLLOUT, deadline)) {
      continue;
    }
    KIV_LOG_ERR("send_data(): Winsock send error %1% for socket %2%", errno, sock);
    return;
  } while (sent < total);
}

void SocketUtil::check_incoming_data(unsigned &sock, Terminal &terminal, bool &disconnected_flag, char *buf,
                                     int buf_len, int source_id) {
  disconnected_flag = false;
  const int fd = static_cast<int>(sock);
  const size_t cap = (buf_len > 0) ? static_cast<size_t>(buf_len) : 0;
  for (;;) {
    const ssize_t ret = ::recv(fd, buf, cap, MSG_DONTWAIT);
    if (ret > 0) {
      terminal.handle_data(source_id, reinterpret_cast<const uint8_t *>(buf), static_cast<int>(ret));
      continue;
    }
    if (ret == 0) {
      disconnected_flag = true;
      return;
    }
    if (errno == EINTR) {
      continue;
    }
    if (would_block(errno)) {
      return;
    }
    KIV_LOG_ERR("check_incoming_data(): Winsock recv error %1% for socket %2%", errno, sock);
    disconnected_flag = true;
    return;
  }
}

} // namespace kiv::net
