#pragma once

// Small helpers of the HTTP transfer tests.

#include "kiv/net/CurlEasy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kiv::net::test {

inline std::string to_text(const std::vector<std::uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

// Collects what the library sends, through the raw debug callback (the
// transfer must be verbose for it to be called).
struct SentRecorder {
  std::string header_out;
  std::string data_out;

  void attach(CurlEasy &transfer) {
    transfer.enable_verbose(true);
    transfer.set_debug_proc(this, &SentRecorder::proc);
  }

  static int proc(CURL * /*handle*/, curl_infotype type, char *data_ptr, size_t size, void *self_ptr) {
    auto &self = *static_cast<SentRecorder *>(self_ptr);
    if (type == CURLINFO_HEADER_OUT) {
      self.header_out.append(data_ptr, size);
    } else if (type == CURLINFO_DATA_OUT) {
      self.data_out.append(data_ptr, size);
    }
    return 0;
  }
};

// A TCP port on 127.0.0.1 that is bound but never listens: connecting to it
// is refused, and no other test can take it meanwhile.
class RefusingPort {
public:
  RefusingPort() {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr *>(&addr), len) != 0 ||
        getsockname(_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
      throw std::runtime_error("RefusingPort: cannot bind");
    }
    _port = ntohs(addr.sin_port);
  }
  ~RefusingPort() { close(_fd); }
  RefusingPort(const RefusingPort &) = delete;
  RefusingPort &operator=(const RefusingPort &) = delete;
  int port() const { return _port; }

private:
  int _fd = -1;
  int _port = 0;
};

// Answers one connection on 127.0.0.1 with fixed bytes, whatever the
// request, then closes it; for answers an HTTP server library would never
// write. Every wait is bounded.
class RawReplyServer {
public:
  explicit RawReplyServer(std::string reply) : _reply(std::move(reply)) {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr *>(&addr), len) != 0 || listen(_fd, 4) != 0 ||
        getsockname(_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
      throw std::runtime_error("RawReplyServer: cannot listen");
    }
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] { serve(); });
  }
  ~RawReplyServer() {
    _thread.join();
    close(_fd);
  }
  RawReplyServer(const RawReplyServer &) = delete;
  RawReplyServer &operator=(const RawReplyServer &) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/raw"; }

private:
  void serve() {
    pollfd pfd{_fd, POLLIN, 0};
    if (poll(&pfd, 1, 10000) != 1) {
      return;
    }
    const int conn = accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      return;
    }
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd cpfd{conn, POLLIN, 0};
      if (poll(&cpfd, 1, 5000) != 1) {
        break;
      }
      const ssize_t n = recv(conn, buf, sizeof(buf), 0);
      if (n <= 0) {
        break;
      }
      request.append(buf, static_cast<size_t>(n));
    }
    size_t sent = 0;
    while (sent < _reply.size()) {
      const ssize_t n = send(conn, _reply.data() + sent, _reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        break;
      }
      sent += static_cast<size_t>(n);
    }
    shutdown(conn, SHUT_RDWR);
    close(conn);
  }

  std::string _reply;
  int _fd = -1;
  int _port = 0;
  std::thread _thread;
};

} // namespace kiv::net::test
