#include "kiv/tessor/client/mp/guest/BounceNotifPortGuest.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/client/mp/ExceptionHandler2.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcUnix.h"
#include "kiv/util/BigEndian.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kiv::tessor::client::mp {

using kiv::odbg::Debugger;

BounceNotifPortGuest::BounceNotifPortGuest(const std::string &prefix)
    : _port_local(make_port_name(prefix, PORT_BOUNCE_GUEST), false),
      _remote_name(make_port_name(prefix, PORT_BOUNCE_HOST)) {
  run();
}

BounceNotifPortGuest::~BounceNotifPortGuest() {
  _port_local.close();
  if (!wait_for_death(KILL_TIMEOUT)) {
    kill();
  }
  drop_remote();
}

void BounceNotifPortGuest::set_bounce_progress_norm(float progress) {
  std::uint8_t msg[kiv::task::IpcUnix::HEADER_SIZE + 4];
  kiv::task::IpcUnix::encode_header(msg, 4);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &progress, sizeof(bits));
  kiv::util::BigEndian::write_uint32(msg + kiv::task::IpcUnix::HEADER_SIZE, bits);

  std::lock_guard<std::mutex> lock(_send_mutex);
  if (_remote_fd < 0 && connect_remote() < 0) {
    return;
  }
  const ssize_t n = ::send(_remote_fd, msg, sizeof(msg), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n == static_cast<ssize_t>(sizeof(msg))) {
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
    return; // the main program is not reading: this value is lost
  }
  // Gone, or part of a frame out: the stream cannot go on; the next send
  // connects again.
  drop_remote();
}

int BounceNotifPortGuest::connect_remote() {
  std::string path;
  std::string lock_path;
  if (kiv::task::IpcUnix::make_paths(_remote_name, path, lock_path) != 0) {
    return -1;
  }
  sockaddr_un addr;
  const socklen_t len = kiv::task::IpcUnix::fill_addr(&addr, path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return -1;
  }
  if (connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) != 0) {
    ::close(fd);
    return -1;
  }
  uid_t uid = 0;
  if (!kiv::task::IpcUnix::get_peer_uid(fd, uid) || uid != geteuid()) {
    ::close(fd);
    KIV_LOG(Debugger::Level_ERROR, "BounceNotifPortGuest::connect_remote(): Port \"%1%\" belongs to another user.",
            _remote_name.c_str());
    return -1;
  }
  _remote_fd = fd;
  return fd;
}

void BounceNotifPortGuest::drop_remote() {
  if (_remote_fd >= 0) {
    ::close(_remote_fd);
    _remote_fd = -1;
  }
}

void BounceNotifPortGuest::do_run() {
  kiv::tessor::client::mp::ExceptionHandler2::prepare_thread();
  while (!is_kill_requested() && !_port_local.is_closed()) {
    kiv::task::IpcData data;
    if (!_port_local.recv(data, 0)) {
      continue; // closed (the loop ends), or a writer left without a byte
    }
    // Only the first byte counts; an empty message says nothing.
    if (data.size() == 0) {
      KIV_LOG(Debugger::Level_WARNING, "BounceNotifPortGuest::do_run(): Empty message ignored.");
      continue;
    }
    _running_flag.store(data.data()[0] != 0);
  }
}

} // namespace kiv::tessor::client::mp
