#include "kiv/task/IpcPortRemoteImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/IpcUnix.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace kiv::task {

namespace {

using kiv::odbg::Debugger;

// How often a writer looks again for a reader that is not there yet.
constexpr double RETRY_INTERVAL = 0.01;

[[noreturn]] void fail_ctor(int err, const std::string &name) {
  KIV_LOG(Debugger::Level_ERROR,
          "IpcPortRemoteImpl::IpcPortRemoteImpl(): Cannot open named pipe \"%1%\". Returned Windows error code "
          "0x%2rm8w0X%.",
          name.c_str(), err);
  throw std::runtime_error("kiv::task::IpcPortRemoteImpl::ctor(): error creating the remote port");
}

} // namespace

IpcPortRemoteImpl::IpcPortRemoteImpl(const std::string &name) : _name(name) {
  std::string path;
  std::string lock_path;
  const int err = IpcUnix::make_paths(name, path, lock_path);
  if (err != 0) {
    fail_ctor(err, name);
  }
  sockaddr_un addr;
  const socklen_t len = IpcUnix::fill_addr(&addr, path);
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      fail_ctor(errno, name);
    }
    if (connect(fd, reinterpret_cast<const sockaddr *>(&addr), len) == 0) {
      uid_t uid = 0;
      if (!IpcUnix::get_peer_uid(fd, uid) || uid != geteuid()) {
        ::close(fd);
        KIV_LOG(Debugger::Level_ERROR,
                "IpcPortRemoteImpl::IpcPortRemoteImpl(): Named pipe \"%1%\" belongs to user %2%, not to this one.",
                name.c_str(), static_cast<long>(uid));
        fail_ctor(EACCES, name);
      }
      _pipe_handle = fd;
      return;
    }
    const int connect_err = errno;
    ::close(fd);
    // Missing: the reader has not created its port yet. Refused: the file
    // of a dead reader, which its successor replaces. Both are worth a wait.
    if (connect_err != ENOENT && connect_err != ECONNREFUSED && connect_err != EAGAIN && connect_err != EINTR) {
      fail_ctor(connect_err, name);
    }
    kiv::sys::ThreadMgr::sleep(RETRY_INTERVAL);
  }
}

IpcPortRemoteImpl::~IpcPortRemoteImpl() {
  if (_pipe_handle >= 0) {
    ::close(_pipe_handle);
  }
}

bool IpcPortRemoteImpl::send(const void *data_ptr, std::size_t size) {
  if (_broken_flag) {
    return false;
  }
  if (size > IpcUnix::MAX_MSG_SIZE || (data_ptr == nullptr && size > 0)) {
    KIV_LOG(Debugger::Level_ERROR, "IpcPortLocal %1% : too much write", _name.c_str());
    return false;
  }
  std::uint8_t header[IpcUnix::HEADER_SIZE];
  IpcUnix::encode_header(header, static_cast<std::uint32_t>(size));
  iovec iov[2] = {{header, sizeof(header)}, {const_cast<void *>(data_ptr), size}};
  msghdr msg{};
  msg.msg_iov = iov;
  msg.msg_iovlen = (size > 0) ? 2 : 1;
  std::size_t left = sizeof(header) + size;
  while (left > 0) {
    const ssize_t n = sendmsg(_pipe_handle, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int err = errno;
      if (err == EPIPE || err == ECONNRESET) {
        KIV_LOG(Debugger::Level_ERROR, "IpcPortLocal %1% : broken pipe", _name.c_str());
      } else if (err == ENOTCONN) {
        KIV_LOG(Debugger::Level_ERROR, "IpcPortLocal %1% : pipe not connected", _name.c_str());
      } else if (err == EMSGSIZE || err == ENOBUFS || err == ENOMEM) {
        KIV_LOG(Debugger::Level_ERROR, "IpcPortLocal %1% : too much write", _name.c_str());
      }
      const bool partial_flag = (left < sizeof(header) + size);
      if (partial_flag || (err != EMSGSIZE && err != ENOBUFS && err != ENOMEM)) {
        // A dead reader, or part of a frame out: the stream cannot go on, and
        // closing our side tells a live reader so.
        _broken_flag = true;
        shutdown(_pipe_handle, SHUT_RDWR);
      }
      return false;
    }
    left -= static_cast<std::size_t>(n);
    // Skip what went out; a large payload may take several writes.
    std::size_t done = static_cast<std::size_t>(n);
    while (msg.msg_iovlen > 0 && done >= msg.msg_iov[0].iov_len) {
      done -= msg.msg_iov[0].iov_len;
      ++msg.msg_iov;
      --msg.msg_iovlen;
    }
    if (msg.msg_iovlen > 0) {
      msg.msg_iov[0].iov_base = static_cast<std::uint8_t *>(msg.msg_iov[0].iov_base) + done;
      msg.msg_iov[0].iov_len -= done;
    }
  }
  return true;
}

} // namespace kiv::task
