#include "kiv/tessor/client/net/SocketTcp.h"

#include "kiv/mon/Monitor.h"
#include "kiv/net/SocketUtil.h"
#include "kiv/odbg/Log.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/tessor/client/net/SocketTcpImpl.h"

#include <cerrno>
#include <cmath>
#include <poll.h>

namespace kiv::tessor::client::net {

namespace {
constexpr int LEVEL_INFO = kiv::odbg::Debugger::Level_INFO;
}

SocketTcp::SocketTcp() : _run_loop_ptr(kiv::task::RunLoopBase::get_current()) {
  _observer.bind_process<SocketTcp, &SocketTcp::main_process>(*this);
  if (_run_loop_ptr != nullptr) {
    _run_loop_ptr->add(_observer);
  } else {
    KIV_LOG_ERR("SocketTcp::SocketTcp(): No run loop on the constructing thread; nothing will be received.");
  }
}

SocketTcp::~SocketTcp() {
  {
    const std::lock_guard<std::recursive_mutex> lock(_mutex);
    drop_impl();
  }
  if (_run_loop_ptr != nullptr) {
    _run_loop_ptr->remove(_observer);
  }
}

int SocketTcp::calc_wait_s(double timeout_s) {
  if (timeout_s <= 0) {
    return -1;
  }
  return static_cast<int>(std::floor(timeout_s + 0.5));
}

int SocketTcp::connect(std::uint32_t address, int port, double timeout_s) {
  KIV_LOG(LEVEL_INFO, "SocketTcp: connecting to %1%.%2%.%3%.%4% on port %5%...", int(address >> 24),
          int((address >> 16) & 0xFF), int((address >> 8) & 0xFF), int(address & 0xFF), port);
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  _timeout_s = timeout_s;
  drop_impl();
  _impl_aptr = std::make_unique<SocketTcpImpl>(*this);
  const int ret = _impl_aptr->connect(address, port, timeout_s);
  if (ret != 0) {
    _impl_aptr.reset();
    return ret;
  }
  KIV_LOG(LEVEL_INFO, "  connected");
  _thread_receive_aptr = std::make_unique<ThreadReceive>(*this);
  if (_thread_receive_aptr->start() != 0) {
    KIV_LOG_ERR("SocketTcp::connect(): The receive thread did not start.");
  }
  return 0;
}

void SocketTcp::disconnect(int err) {
  KIV_LOG(LEVEL_INFO, "SocketTcp: entering critical section");
  {
    const std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (_impl_aptr != nullptr) {
      KIV_LOG(LEVEL_INFO, "SocketTcp: disconnecting");
      drop_impl();
      KIV_LOG(LEVEL_INFO, "SocketTcp: disconnected");
    }
  }
  KIV_LOG(LEVEL_INFO, "SocketTcp: leaving critical section");
  emit_disconnected(err);
}

void SocketTcp::send(const void *data_ptr, std::uint32_t count) {
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (_impl_aptr == nullptr) {
    return;
  }
  if (_impl_aptr->send(data_ptr, count, _timeout_s) != 0) {
    disconnect(0);
  }
}

void SocketTcp::drop_impl() {
  if (_thread_receive_aptr != nullptr) {
    _thread_receive_aptr->stop();
    _thread_receive_aptr.reset();
  }
  if (_impl_aptr != nullptr) {
    _impl_aptr->disconnect();
    _impl_aptr.reset();
  }
}

void SocketTcp::emit_disconnected(int err) {
  kiv::task::Event event;
  event.push(EventType_DISCONNECTED);
  event.push(err);
  _delegate.param_ref_signal(event);
}

void SocketTcp::main_process(kiv::task::Event &event) {
  ThreadReceive *const thread_ptr = event.pop<ThreadReceive *>();
  // What a receive thread posted before a disconnect ended it is stale: the
  // link it came from is gone and was reported once already.
  const auto is_current = [&] { return thread_ptr != nullptr && _thread_receive_aptr.get() == thread_ptr; };
  switch (event.pop<MainEventType>()) {
  case MainEventType_PACKET: {
    {
      const std::lock_guard<std::recursive_mutex> lock(_mutex);
      if (!is_current()) {
        return;
      }
    }
    kiv::task::Event out;
    out.push(EventType_PACKET);
    out.push(event.pop<Bytes>());
    _delegate.param_ref_signal(out);
    break;
  }
  case MainEventType_ERROR: {
    const int code = event.pop<int>();
    const std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (!is_current()) {
      return;
    }
    KIV_LOG_ERR("encountered SocketTcp error %1%, aborting...", code);
    disconnect(code);
    break;
  }
  }
  const std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (is_current()) {
    thread_ptr->release_block();
  }
}

SocketTcp::ThreadReceive::ThreadReceive(SocketTcp &socket) : _socket(socket) {
  if (kiv::net::create_local_socket_pair(_pair_arr) != 0) {
    KIV_LOG_ERR("could not create socket pair in thread select");
  }
}

SocketTcp::ThreadReceive::~ThreadReceive() {
  stop();
  for (int &fd : _pair_arr) {
    if (fd >= 0) {
      kiv::net::close_socket(fd);
      fd = -1;
    }
  }
}

void SocketTcp::ThreadReceive::stop() {
  if (_pair_arr[1] >= 0) {
    const char wake = 0x20;
    kiv::net::write_socket(_pair_arr[1], &wake, 1);
  }
  _sync.signal(1);
  if (!wait_for_death(STOP_TIMEOUT)) {
    KIV_LOG_ERR("ThreadReceive thread is still running. Killing...");
    kill();
    KIV_LOG_ERR("Killed");
    _running_flag = false;
  }
}

void SocketTcp::ThreadReceive::post_error(int code) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::tessor::client::net::SocketTcp::ThreadReceive");
  event.push(this);
  event.push(MainEventType_ERROR);
  event.push(code);
  _socket._observer.send(event);
}

void SocketTcp::ThreadReceive::wait_block() {
  while (_sync.wait(0.5) && !is_kill_requested()) {
  }
}

void SocketTcp::ThreadReceive::do_run() {
  _running_flag = true;
  KIV_LOG(LEVEL_INFO, "SocketTcp::ThreadReceive is running");
  SocketTcpImpl *const impl_ptr = _socket._impl_aptr.get();
  const int handle = (impl_ptr == nullptr) ? -1 : impl_ptr->get_handle();
  if (handle < 0) {
    KIV_LOG_ERR("SocketTcpImpl::fd_set () error");
    _running_flag = false;
    return;
  }
  const int wait_s = calc_wait_s(_socket._timeout_s);
  std::uint8_t buf[RECV_BLOCK_SIZE];
  while (!is_kill_requested()) {
    pollfd pfd_arr[2] = {{handle, POLLIN, 0}, {_pair_arr[0], POLLIN, 0}};
    const int nfds = (_pair_arr[0] >= 0) ? 2 : 1;
    const int ret = ::poll(pfd_arr, nfds, wait_s < 0 ? -1 : wait_s * 1000);
    if (ret < 0) {
      if (errno == EINTR) {
        continue;
      }
      KIV_LOG_ERR("Thread select quits on select () error %1%", errno);
      // The owner must learn that nothing will be received any more.
      post_error(-1);
      break;
    }
    if (ret == 0) {
      KIV_LOG_ERR("[SocketTcp::ThreadReceive] timeout (connection lost)");
      kiv::mon::Monitor::use_instance().write_na(kiv::mon::Monitor::thread_self(), kiv::mon::Monitor::counter(),
                                                 "SocketTcp::ThreadReceive::do_run", "connection lost");
      post_error(-1);
      wait_block();
      continue;
    }
    if (nfds == 2 && (pfd_arr[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      break;
    }
    std::uint32_t count = RECV_BLOCK_SIZE;
    const int err = impl_ptr->recv(buf, count);
    if (err != 0) {
      KIV_LOG_ERR("recv_data failed with error [%1%], aborting...", err);
      post_error(err);
      wait_block();
      break;
    }
    if (count == 0) {
      continue;
    }
    kiv::task::Event &event = kiv::task::Event::get("kiv::tessor::client::net::SocketTcp::ThreadReceive");
    event.push(this);
    event.push(MainEventType_PACKET);
    event.push(Bytes(buf, buf + count));
    _socket._observer.send(event);
    wait_block();
  }
  _running_flag = false;
}

} // namespace kiv::tessor::client::net
