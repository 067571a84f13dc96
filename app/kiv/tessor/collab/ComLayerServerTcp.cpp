#include "kiv/tessor/collab/ComLayerServerTcp.h"

#include "kiv/net/SocketUtil.h"
#include "kiv/odbg/Log.h"
#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/tessor/client/net/IffOutputRope.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerServerListener.h"
#include "kiv/vorl/object/ClassDescManager.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kiv::tessor::collab {

namespace {

using kiv::tessor::client::net::ClientTcp;
using kiv::tessor::client::net::IffInput;
using kiv::tessor::client::net::IffOutputRope;
using Bytes = std::vector<std::uint8_t>;

constexpr int LEVEL_INFO = kiv::odbg::Debugger::Level_INFO;

// Appends what a rope writes, prefixed by its length.
struct RopeSink {
  Bytes *out_ptr;
  void receive(IffOutputRope::Event &event) { out_ptr->insert(out_ptr->end(), event.data_ptr, event.data_ptr + event.size); }
};

Bytes frame(IffOutputRope &rope) {
  Bytes out(4);
  IffInput::write_word(out.data(), rope.get_size());
  RopeSink sink{&out};
  rope.bind<RopeSink, &RopeSink::receive>(sink);
  rope.send();
  return out;
}

std::string text_of(const kiv::vorl::DataMaster &data) {
  return data.empty() ? std::string() : std::string(reinterpret_cast<const char *>(data.data()), data.size());
}

} // namespace

ComLayerServerTcp::ComLayerServerTcp(std::string session, std::string secret)
    : _session(std::move(session)), _secret(std::move(secret)) {}

ComLayerServerTcp::~ComLayerServerTcp() { stop(); }

double ComLayerServerTcp::now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int ComLayerServerTcp::start(std::uint16_t port) {
  if (kiv::net::create_local_socket_pair(_wake_arr) != 0) {
    KIV_LOG_ERR("ComLayerServerTcp::start(): Cannot make the wake pair.");
    return -1;
  }
  _listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ::setsockopt(_listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  socklen_t len = sizeof(addr);
  if (_listen_fd < 0 || ::bind(_listen_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0 ||
      ::listen(_listen_fd, 16) != 0 || ::getsockname(_listen_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
    KIV_LOG_ERR("ComLayerServerTcp::start(): Cannot listen on port %1%: error %2%.", int(port), errno);
    return -1;
  }
  kiv::net::set_socket_non_blocking(_listen_fd);
  _port = ntohs(addr.sin_port);
  _thread = std::thread([this] { body(); });
  return 0;
}

void ComLayerServerTcp::stop() {
  if (_thread.joinable()) {
    _stop_flag = true;
    wake();
    _thread.join();
  }
  for (auto &[name, link_aptr] : _link_map) {
    ::close(link_aptr->_fd);
  }
  _link_map.clear();
  for (int *fd_ptr : {&_listen_fd, &_wake_arr[0], &_wake_arr[1]}) {
    if (*fd_ptr >= 0) {
      ::close(*fd_ptr);
      *fd_ptr = -1;
    }
  }
}

void ComLayerServerTcp::call(const std::function<void()> &fn) {
  std::promise<void> done;
  std::future<void> done_future = done.get_future();
  {
    const std::lock_guard<std::mutex> lock(_call_mutex);
    _calls.emplace_back([&] {
      fn();
      done.set_value();
    });
  }
  wake();
  done_future.wait();
}

void ComLayerServerTcp::wake() {
  if (_wake_arr[1] >= 0) {
    const char byte = 0x20;
    kiv::net::write_socket(_wake_arr[1], &byte, 1);
  }
}

void ComLayerServerTcp::run_calls() {
  for (;;) {
    std::function<void()> fn;
    {
      const std::lock_guard<std::mutex> lock(_call_mutex);
      if (_calls.empty()) {
        return;
      }
      fn = std::move(_calls.front());
      _calls.pop_front();
    }
    fn();
  }
}

void ComLayerServerTcp::body() {
  std::vector<pollfd> pfd_arr;
  std::vector<Link *> link_arr;
  while (!_stop_flag) {
    pfd_arr.clear();
    link_arr.clear();
    pfd_arr.push_back({_wake_arr[0], POLLIN, 0});
    pfd_arr.push_back({_listen_fd, POLLIN, 0});
    const double now = now_s();
    double wait_s = 1.0;
    for (auto &[name, link_aptr] : _link_map) {
      Link &link = *link_aptr;
      if (_keep_alive_flag && link._accepted_flag && !link._closing_flag) {
        const double due = link._last_out_s + KEEP_ALIVE_INTERVAL - now;
        if (due <= 0 && link._out_queue.empty()) {
          queue(link, Bytes(4, 0));
        } else if (due > 0 && due < wait_s) {
          wait_s = due;
        }
      }
      pfd_arr.push_back({link._fd, short(POLLIN | (link._out_queue.empty() ? 0 : POLLOUT)), 0});
      link_arr.push_back(&link);
    }
    const int ret = ::poll(pfd_arr.data(), pfd_arr.size(), int(wait_s * 1000) + 1);
    if (ret < 0 && errno != EINTR) {
      KIV_LOG_ERR("ComLayerServerTcp::body(): poll failed with error %1%.", errno);
      break;
    }
    if (ret > 0 && (pfd_arr[0].revents & POLLIN) != 0) {
      char buf[64];
      while (::recv(_wake_arr[0], buf, sizeof(buf), MSG_DONTWAIT) > 0) {
      }
    }
    run_calls();
    if (ret > 0 && (pfd_arr[1].revents & POLLIN) != 0) {
      accept_link();
    }
    for (std::size_t i = 0; ret > 0 && i < link_arr.size(); ++i) {
      Link &link = *link_arr[i];
      const short revents = pfd_arr[i + 2].revents;
      if (!link._dead_flag && (revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        read_link(link);
      }
      if (!link._dead_flag && (revents & POLLOUT) != 0) {
        write_link(link);
      }
    }
    reap();
  }
}

void ComLayerServerTcp::accept_link() {
  const int fd = ::accept(_listen_fd, nullptr, nullptr);
  if (fd < 0) {
    return;
  }
  kiv::net::set_socket_non_blocking(fd);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  auto link_aptr = std::make_unique<Link>();
  link_aptr->_server_ptr = this;
  link_aptr->_fd = fd;
  link_aptr->_name = "client-" + std::to_string(++_nbr_links);
  link_aptr->_last_out_s = now_s();
  link_aptr->_input.bind<Link, &Link::receive>(*link_aptr);
  KIV_LOG(LEVEL_INFO, "ComLayerServerTcp::accept_link(): %1% connected.", link_aptr->_name.c_str());
  const std::string name = link_aptr->_name;
  _link_map.emplace(name, std::move(link_aptr));
}

void ComLayerServerTcp::read_link(Link &link) {
  std::uint8_t buf[65536];
  for (int round = 0; round < 16 && !link._dead_flag; ++round) {
    const ssize_t ret = ::recv(link._fd, buf, sizeof(buf), MSG_DONTWAIT);
    if (ret > 0) {
      link._input.feed(buf, std::uint32_t(ret));
      if (link._input.is_broken()) {
        kill_link(link);
      }
      continue;
    }
    if (ret < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    }
    KIV_LOG(LEVEL_INFO, "ComLayerServerTcp::read_link(): %1% closed its link.", link._name.c_str());
    kill_link(link);
    return;
  }
}

void ComLayerServerTcp::write_link(Link &link) {
  while (!link._out_queue.empty()) {
    const Bytes &front = link._out_queue.front();
    std::size_t count = front.size() - link._front_pos;
    const std::size_t piece = _write_piece;
    if (piece != 0 && count > piece) {
      count = piece;
    }
    const ssize_t ret = ::send(link._fd, front.data() + link._front_pos, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (ret < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    }
    if (ret <= 0) {
      kill_link(link);
      return;
    }
    link._front_pos += std::size_t(ret);
    link._queued -= std::size_t(ret);
    link._last_out_s = now_s();
    if (link._front_pos == front.size()) {
      link._out_queue.pop_front();
      link._front_pos = 0;
    }
    if (piece != 0) {
      return; // one piece per round, so each leaves on its own
    }
  }
  if (link._closing_flag) {
    kill_link(link);
  }
}

void ComLayerServerTcp::Link::receive(IffInput::Event &event) {
  switch (event.type) {
  case IffInput::Event::Type_START:
    _top_id = event.id;
    _chunk_arr.clear();
    _input.process_enter();
    break;
  case IffInput::Event::Type_CHUNK:
    _chunk_arr.emplace_back(event.id, event.content);
    _input.process_iterate();
    break;
  case IffInput::Event::Type_END:
    _server_ptr->handle_message(*this);
    break;
  case IffInput::Event::Type_INFO:
  case IffInput::Event::Type_ERROR:
    break;
  }
}

void ComLayerServerTcp::handle_message(Link &link) {
  if (link._dead_flag || link._closing_flag) {
    return;
  }
  if (!link._accepted_flag) {
    handle_request(link);
    return;
  }
  if (link._top_id != ClientTcp::Fcc_TX) {
    return;
  }
  const int close_after = _close_after;
  if (close_after > 0 && ++link._nbr_tx > close_after) {
    kill_link(link);
    return;
  }
  for (const auto &[id, content] : link._chunk_arr) {
    if (id == ClientTcp::Fcc_DATA && _listener_ptr != nullptr) {
      kiv::util::BinaryStreamInput in(content.data(), content.size());
      _listener_ptr->receive(link._name, in);
    }
  }
}

void ComLayerServerTcp::handle_request(Link &link) {
  const std::uint32_t want_arr[] = {ClientTcp::Fcc_SERVICE, ClientTcp::Fcc_VERSION, ClientTcp::Fcc_SESSION,
                                    ClientTcp::Fcc_USERNAME, ClientTcp::Fcc_SECRET};
  bool ok_flag = link._top_id == ClientTcp::Fcc_CNX_REQ && link._chunk_arr.size() == 5;
  for (std::size_t i = 0; ok_flag && i < 5; ++i) {
    ok_flag = link._chunk_arr[i].first == want_arr[i];
  }
  ok_flag = ok_flag && text_of(link._chunk_arr[0].second) == ClientTcp::SERVICE_NAME &&
            text_of(link._chunk_arr[1].second) == kiv::vorl::ClassDescManager::use_instance().get_format_version() &&
            text_of(link._chunk_arr[2].second) == _session && text_of(link._chunk_arr[4].second) == _secret;
  ok_flag = ok_flag && !_refuse_flag;
  link._chunk_arr.clear(); // the secret goes no further
  if (ok_flag) {
    link._accepted_flag = true;
    ++_nbr_accepted;
    KIV_LOG(LEVEL_INFO, "ComLayerServerTcp::handle_request(): %1% joined the session.", link._name.c_str());
  } else {
    link._closing_flag = true; // closed once the answer is written
    KIV_LOG(LEVEL_INFO, "ComLayerServerTcp::handle_request(): Refused %1%.", link._name.c_str());
  }
  IffOutputRope rope(ok_flag ? ClientTcp::Fcc_CNX_ACK : ClientTcp::Fcc_CNX_REFUSED);
  queue(link, frame(rope));
}

void ComLayerServerTcp::queue(Link &link, Bytes bytes) {
  if (link._dead_flag) {
    return;
  }
  link._queued += bytes.size();
  link._out_queue.push_back(std::move(bytes));
  if (link._queued > _max_queue_size) {
    KIV_LOG_ERR("ComLayerServerTcp::queue(): Dropped %1%: its output queue passed %2% bytes.", link._name.c_str(),
                std::uint64_t(_max_queue_size));
    kill_link(link);
    return;
  }
  write_link(link);
}

void ComLayerServerTcp::queue_tx(Link &link, const std::uint8_t *data, std::uint32_t size) {
  if (!link._accepted_flag || link._closing_flag) {
    return;
  }
  IffOutputRope rope(ClientTcp::Fcc_TX);
  rope.push_no_copy(ClientTcp::Fcc_DATA, data, size);
  queue(link, frame(rope));
}

void ComLayerServerTcp::do_send(const std::string &client, const std::uint8_t *data, std::uint32_t size) {
  const auto it = _link_map.find(client);
  if (it != _link_map.end()) {
    queue_tx(*it->second, data, size);
  }
}

void ComLayerServerTcp::do_broadcast(const std::uint8_t *data, std::uint32_t size) {
  for (auto &[name, link_aptr] : _link_map) {
    queue_tx(*link_aptr, data, size);
  }
}

void ComLayerServerTcp::do_broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size) {
  for (auto &[name, link_aptr] : _link_map) {
    if (name != except_client) {
      queue_tx(*link_aptr, data, size);
    }
  }
}

void ComLayerServerTcp::send_raw(const std::string &client, const std::vector<std::uint8_t> &bytes) {
  const auto it = _link_map.find(client);
  if (it != _link_map.end()) {
    queue(*it->second, bytes);
  }
}

std::vector<std::string> ComLayerServerTcp::get_clients() const {
  std::vector<std::string> names;
  for (const auto &[name, link_aptr] : _link_map) {
    if (link_aptr->_accepted_flag && !link_aptr->_dead_flag) {
      names.push_back(name);
    }
  }
  return names;
}

void ComLayerServerTcp::kill_link(Link &link) { link._dead_flag = true; }

void ComLayerServerTcp::reap() {
  for (auto it = _link_map.begin(); it != _link_map.end();) {
    if (!it->second->_dead_flag) {
      ++it;
      continue;
    }
    std::unique_ptr<Link> link_aptr = std::move(it->second);
    it = _link_map.erase(it);
    ::close(link_aptr->_fd);
    if (link_aptr->_accepted_flag && _listener_ptr != nullptr) {
      _listener_ptr->notify_disconnected(link_aptr->_name);
    }
  }
}

} // namespace kiv::tessor::collab
