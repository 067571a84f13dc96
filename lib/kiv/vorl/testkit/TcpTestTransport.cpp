#include "TcpTestTransport.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerServerListener.h"
#include "test_support/Wait.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kiv::vorl::test {

namespace {

bool write_all(int fd, const std::uint8_t *data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void set_no_delay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

[[noreturn]] void fail(const char *what_0) {
  std::fprintf(stderr, "TcpTestTransport: %s (errno %d)\n", what_0, errno);
  std::abort();
}

} // namespace

bool write_frame(int fd, const std::uint8_t *data, std::uint32_t size) {
  const std::uint8_t head[4] = {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                                static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  if (size <= 4096) {
    // One segment for small messages.
    std::uint8_t buf[4 + 4096];
    std::copy(head, head + 4, buf);
    std::copy(data, data + size, buf + 4);
    return write_all(fd, buf, 4 + size);
  }
  return write_all(fd, head, 4) && write_all(fd, data, size);
}

void FrameReader::feed(const std::uint8_t *data, std::size_t size,
                       const std::function<void(std::vector<std::uint8_t> &frame)> &on_frame) {
  while (size > 0) {
    if (_skip_left != 0) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(_skip_left, size));
      _skip_left -= n;
      data += n;
      size -= n;
      continue;
    }
    _buf.insert(_buf.end(), data, data + size);
    size = 0;
    std::size_t pos = 0;
    while (_buf.size() - pos >= 4) {
      const std::uint32_t len = (std::uint32_t{_buf[pos]} << 24) | (std::uint32_t{_buf[pos + 1]} << 16) |
                                (std::uint32_t{_buf[pos + 2]} << 8) | std::uint32_t{_buf[pos + 3]};
      if (len > MAX_FRAME_SIZE) {
        KIV_LOG_ERR("FrameReader::feed(): A frame of %1% bytes is over the limit; skipped.", len);
        ++_nbr_skipped;
        const std::size_t have = _buf.size() - pos - 4;
        if (have >= len) {
          pos += 4 + len;
          continue;
        }
        _skip_left = len - have;
        pos = _buf.size();
        break;
      }
      if (_buf.size() - pos - 4 < len) {
        break;
      }
      std::vector<std::uint8_t> frame(_buf.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                                      _buf.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len));
      pos += 4 + len;
      on_frame(frame);
    }
    _buf.erase(_buf.begin(), _buf.begin() + static_cast<std::ptrdiff_t>(pos));
  }
}

// ---------------------------------------------------------------- server

TcpTestServer::TcpTestServer() {
  _listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (_listen_fd < 0) {
    fail("socket");
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(_listen_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 || ::listen(_listen_fd, 16) != 0) {
    fail("bind/listen");
  }
  socklen_t len = sizeof(addr);
  ::getsockname(_listen_fd, reinterpret_cast<sockaddr *>(&addr), &len);
  _port = ntohs(addr.sin_port);
  _wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (_wake_fd < 0) {
    fail("eventfd");
  }
  _thread = std::thread([this] { body(); });
}

TcpTestServer::~TcpTestServer() {
  stop();
  ::close(_listen_fd);
  ::close(_wake_fd);
}

void TcpTestServer::stop() {
  if (_stop_flag.exchange(true)) {
    return;
  }
  wake();
  _thread.join();
  for (auto &[name, client] : _client_map) {
    ::close(client._fd);
  }
  _client_map.clear();
}

void TcpTestServer::call(const std::function<void()> &fn) {
  if (_thread.get_id() == std::this_thread::get_id()) {
    fn();
    return;
  }
  auto done_sptr = std::make_shared<std::promise<void>>();
  std::future<void> done_future = done_sptr->get_future();
  {
    std::lock_guard<std::mutex> lock(_call_mutex);
    _calls.push_back([fn, done_sptr] {
      fn();
      done_sptr->set_value();
    });
  }
  wake();
  if (done_future.wait_for(kiv::test::WAIT_DEADLINE) != std::future_status::ready) {
    std::fprintf(stderr, "TcpTestServer::call(): the server thread did not run the call\n");
    std::abort();
  }
}

std::vector<std::string> TcpTestServer::get_clients() {
  std::lock_guard<std::mutex> lock(_names_mutex);
  return _names;
}

void TcpTestServer::wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(_wake_fd, &one, sizeof(one));
}

void TcpTestServer::body() {
  std::vector<pollfd> fds;
  std::vector<std::string> names;
  while (!_stop_flag) {
    fds.clear();
    names.clear();
    fds.push_back(pollfd{_listen_fd, POLLIN, 0});
    fds.push_back(pollfd{_wake_fd, POLLIN, 0});
    for (auto &[name, client] : _client_map) {
      fds.push_back(pollfd{client._fd, POLLIN, 0});
      names.push_back(name);
    }
    if (::poll(fds.data(), fds.size(), 1000) < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail("poll");
    }
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t cnt = 0;
      [[maybe_unused]] const ssize_t n = ::read(_wake_fd, &cnt, sizeof(cnt));
    }
    run_calls();
    if ((fds[0].revents & POLLIN) != 0) {
      accept_client();
    }
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      auto it = _client_map.find(names[i - 2]);
      if (it != _client_map.end() && !read_client(it->first, it->second)) {
        drop_client(names[i - 2]);
      }
    }
  }
  run_calls();
}

void TcpTestServer::run_calls() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(_call_mutex);
      if (_calls.empty()) {
        return;
      }
      fn = std::move(_calls.front());
      _calls.pop_front();
    }
    fn();
  }
}

void TcpTestServer::accept_client() {
  const int fd = ::accept4(_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    return;
  }
  set_no_delay(fd);
  const std::string name = "client-" + std::to_string(++_nbr_accepted);
  _client_map[name]._fd = fd;
  std::lock_guard<std::mutex> lock(_names_mutex);
  _names.push_back(name);
}

bool TcpTestServer::read_client(const std::string &name, Client &client) {
  std::uint8_t buf[65536];
  const ssize_t n = ::recv(client._fd, buf, sizeof(buf), 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
    return true;
  }
  if (n <= 0) {
    return false;
  }
  client._reader.feed(buf, static_cast<std::size_t>(n), [&](std::vector<std::uint8_t> &frame) {
    kiv::util::BinaryStreamInput in(frame);
    const int rc = _listener_ptr != nullptr ? _listener_ptr->receive(name, in) : -1;
    _receive_results.push_back(rc);
  });
  _nbr_skipped_frames = client._reader.get_nbr_skipped();
  return true;
}

void TcpTestServer::drop_client(const std::string &name) {
  auto it = _client_map.find(name);
  if (it == _client_map.end()) {
    return;
  }
  ::close(it->second._fd);
  _client_map.erase(it);
  {
    std::lock_guard<std::mutex> lock(_names_mutex);
    std::erase(_names, name);
  }
  if (_listener_ptr != nullptr) {
    _listener_ptr->notify_disconnected(name);
  }
}

void TcpTestServer::do_send(const std::string &client, const std::uint8_t *data, std::uint32_t size) {
  auto it = _client_map.find(client);
  if (it == _client_map.end()) {
    KIV_LOG_ERR("TcpTestServer::send(): No client \"%1%\".", client.c_str());
    return;
  }
  if (_send_filter && !_send_filter(client, data, size)) {
    return;
  }
  // A client that is gone shows at its next read.
  write_frame(it->second._fd, data, size);
}

void TcpTestServer::do_broadcast(const std::uint8_t *data, std::uint32_t size) {
  for (auto &[name, client] : _client_map) {
    if (!_send_filter || _send_filter(name, data, size)) {
      write_frame(client._fd, data, size);
    }
  }
}

void TcpTestServer::do_broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size) {
  for (auto &[name, client] : _client_map) {
    if (name != except_client && (!_send_filter || _send_filter(name, data, size))) {
      write_frame(client._fd, data, size);
    }
  }
}

// ---------------------------------------------------------------- client

TcpTestClientLayer::TcpTestClientLayer(std::uint16_t port) : _port(port) {}

TcpTestClientLayer::~TcpTestClientLayer() {
  stop();
  close_link();
}

int TcpTestClientLayer::do_connect() {
  close_link();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    KIV_LOG_ERR("TcpTestClientLayer::do_connect(): Socket failed (%1%).", errno);
    return -1;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(_port);
  if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
    KIV_LOG_ERR("TcpTestClientLayer::do_connect(): Connect to port %1% failed (%2%).", static_cast<int>(_port), errno);
    ::close(fd);
    return -1;
  }
  set_no_delay(fd);
  _fd = fd;
  _reader = std::thread([this, fd] { read_body(fd); });
  return 0;
}

void TcpTestClientLayer::break_link() {
  const int fd = _fd;
  if (fd >= 0) {
    ::shutdown(fd, SHUT_RDWR);
  }
}

void TcpTestClientLayer::close_link() {
  const int fd = _fd.exchange(-1);
  if (fd >= 0) {
    ::shutdown(fd, SHUT_RDWR);
  }
  if (_reader.joinable()) {
    _reader.join();
  }
  if (fd >= 0) {
    ::close(fd);
  }
}

void TcpTestClientLayer::do_send(const DataMaster &message) {
  const int fd = _fd;
  if (fd < 0 || !write_frame(fd, message.data(), message.size())) {
    KIV_LOG_ERR("TcpTestClientLayer::do_send(): The link is down; %1% bytes dropped.", message.size());
  }
}

void TcpTestClientLayer::read_body(int fd) {
  FrameReader reader;
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    reader.feed(buf, static_cast<std::size_t>(n), [this](std::vector<std::uint8_t> &frame) {
      if (!frame.empty() && frame[0] < 8) {
        ++_nbr_received_arr[frame[0]];
      }
      auto bytes_aptr = std::make_unique<DataMaster::Bytes>(std::move(frame));
      DataMaster message;
      message.assign(bytes_aptr);
      receive(message);
    });
    _nbr_skipped_frames = reader.get_nbr_skipped();
  }
}

// ---------------------------------------------------------------- recording

RecordingComLayer::~RecordingComLayer() { stop(); }

std::vector<DataMaster::Bytes> RecordingComLayer::sent() {
  std::lock_guard<std::mutex> lock(_mutex);
  return _sent;
}

bool RecordingComLayer::wait_sent(std::size_t n) {
  std::unique_lock<std::mutex> lock(_mutex);
  return _cond.wait_for(lock, kiv::test::WAIT_DEADLINE, [&] { return _sent.size() >= n; });
}

void RecordingComLayer::do_send(const DataMaster &message) {
  std::lock_guard<std::mutex> lock(_mutex);
  _sent.emplace_back(message.data(), message.data() + message.size());
  _cond.notify_all();
}

} // namespace kiv::vorl::test
