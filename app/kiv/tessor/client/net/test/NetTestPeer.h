#pragma once

// Test helpers of the session link: a raw TCP peer on 127.0.0.1 and a
// recorder of a socket's owner events.

#include "kiv/task/Event.h"
#include "kiv/tessor/client/net/SocketTcp.h"
#include "test_support/Wait.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <dirent.h>
#include <linux/sockios.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kiv::tessor::client::net::test {

using Bytes = std::vector<std::uint8_t>;

// A listening socket on a kernel port and, once accepted, one connection.
class RawPeer {
public:
  RawPeer() {
    _listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_listen_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    ::listen(_listen_fd, 4);
    socklen_t len = sizeof(addr);
    ::getsockname(_listen_fd, reinterpret_cast<sockaddr *>(&addr), &len);
    _port = ntohs(addr.sin_port);
  }
  ~RawPeer() {
    close_conn();
    ::close(_listen_fd);
  }
  RawPeer(const RawPeer &) = delete;
  RawPeer &operator=(const RawPeer &) = delete;

  int port() const { return _port; }
  // A port where nobody listens (taken, then released).
  static int closed_port() {
    RawPeer peer;
    const int port = peer.port();
    return port;
  }

  bool accept() {
    pollfd pfd{_listen_fd, POLLIN, 0};
    if (::poll(&pfd, 1, int(kiv::test::WAIT_DEADLINE.count() * 1000)) != 1) {
      return false;
    }
    _fd = ::accept(_listen_fd, nullptr, nullptr);
    return _fd >= 0;
  }
  void write(const Bytes &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t ret = ::send(_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (ret <= 0) {
        return;
      }
      done += std::size_t(ret);
    }
  }
  // Reads until count bytes came or the deadline passed.
  Bytes read(std::size_t count) {
    Bytes out;
    const auto start = std::chrono::steady_clock::now();
    while (out.size() < count && kiv::test::seconds_since(start) < kiv::test::WAIT_DEADLINE.count()) {
      pollfd pfd{_fd, POLLIN, 0};
      if (::poll(&pfd, 1, 100) != 1) {
        continue;
      }
      std::uint8_t buf[65536];
      const ssize_t ret = ::recv(_fd, buf, std::min(sizeof(buf), count - out.size()), 0);
      if (ret <= 0) {
        break;
      }
      out.insert(out.end(), buf, buf + ret);
    }
    return out;
  }
  // What arrives within 100 ms, at most max bytes; empty when nothing came.
  Bytes read_some(std::size_t max) {
    Bytes out;
    pollfd pfd{_fd, POLLIN, 0};
    if (::poll(&pfd, 1, 100) == 1) {
      out.resize(max);
      const ssize_t ret = ::recv(_fd, out.data(), max, MSG_DONTWAIT);
      out.resize(ret > 0 ? std::size_t(ret) : 0);
    }
    return out;
  }
  // True when the connection was closed by the other end within the deadline.
  bool wait_closed() {
    return kiv::test::wait_until([this] {
      pollfd pfd{_fd, POLLIN, 0};
      if (::poll(&pfd, 1, 0) != 1) {
        return false;
      }
      std::uint8_t buf[4096];
      return ::recv(_fd, buf, sizeof(buf), MSG_DONTWAIT) == 0;
    });
  }
  void shrink_receive_buffer() {
    const int size = 4096;
    ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
  }
  void close_conn() {
    if (_fd >= 0) {
      ::close(_fd);
      _fd = -1;
    }
  }
  int fd() const { return _fd; }

  // This process's handle of the other end of the accepted connection (the
  // socket under test), found by its addresses; -1 when there is none.
  int find_other_end() const {
    sockaddr_in here{};
    sockaddr_in there{};
    socklen_t len = sizeof(here);
    if (_fd < 0 || ::getsockname(_fd, reinterpret_cast<sockaddr *>(&here), &len) != 0 ||
        ::getpeername(_fd, reinterpret_cast<sockaddr *>(&there), &len) != 0) {
      return -1;
    }
    int found = -1;
    DIR *dir_ptr = ::opendir("/proc/self/fd");
    if (dir_ptr == nullptr) {
      return -1;
    }
    while (const dirent *entry_ptr = ::readdir(dir_ptr)) {
      const int fd = std::atoi(entry_ptr->d_name);
      sockaddr_in local{};
      sockaddr_in remote{};
      socklen_t n = sizeof(local);
      if (fd <= 2 || fd == _fd || ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &n) != 0 ||
          n != sizeof(local) || ::getpeername(fd, reinterpret_cast<sockaddr *>(&remote), &n) != 0) {
        continue;
      }
      if (local.sin_port == there.sin_port && local.sin_addr.s_addr == there.sin_addr.s_addr &&
          remote.sin_port == here.sin_port && remote.sin_addr.s_addr == here.sin_addr.s_addr) {
        found = fd;
        break;
      }
    }
    ::closedir(dir_ptr);
    return found;
  }
  // Bytes waiting unread in a socket's receive queue, or -1.
  static int unread(int fd) {
    int n = -1;
    return ::ioctl(fd, SIOCINQ, &n) == 0 ? n : -1;
  }
  // Bytes written to a socket and not yet taken by its peer, or -1.
  static int unsent(int fd) {
    int n = -1;
    return ::ioctl(fd, SIOCOUTQ, &n) == 0 ? n : -1;
  }

private:
  int _listen_fd = -1;
  int _fd = -1;
  int _port = 0;
};

// What a SocketTcp's owner received, in order; any thread reads it.
class SocketRecorder {
public:
  struct Entry {
    SocketTcp::EventType type;
    int code;
    Bytes bytes;
  };

  void receive(kiv::task::Event &event) {
    Entry entry{event.pop<SocketTcp::EventType>(), 0, {}};
    if (entry.type == SocketTcp::EventType_PACKET) {
      entry.bytes = event.pop<Bytes>();
    } else {
      entry.code = event.pop<int>();
    }
    std::unique_lock<std::mutex> lock(_mutex);
    _entries.push_back(std::move(entry));
    if (_hold_flag) {
      _holding_flag = true;
      _cond.wait(lock, [this] { return !_hold_flag; });
      _holding_flag = false;
    }
  }
  // The next event the owner receives keeps it inside its handler until
  // let_go.
  void hold() {
    const std::lock_guard<std::mutex> lock(_mutex);
    _hold_flag = true;
  }
  void let_go() {
    const std::lock_guard<std::mutex> lock(_mutex);
    _hold_flag = false;
    _cond.notify_all();
  }
  bool is_holding() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _holding_flag;
  }
  std::vector<Entry> entries() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _entries;
  }
  std::size_t count(SocketTcp::EventType type) const {
    std::size_t n = 0;
    for (const Entry &e : entries()) {
      n += (e.type == type) ? 1 : 0;
    }
    return n;
  }
  Bytes received() const {
    Bytes out;
    for (const Entry &e : entries()) {
      out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    }
    return out;
  }

private:
  mutable std::mutex _mutex;
  std::condition_variable _cond;
  std::vector<Entry> _entries;
  bool _hold_flag = false;
  bool _holding_flag = false;
};

inline std::uint32_t loopback() { return SocketTcp::make_ip(127, 0, 0, 1); }

} // namespace kiv::tessor::client::net::test
