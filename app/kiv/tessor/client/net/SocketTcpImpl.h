#pragma once

#include <cstdint>

namespace kiv::tessor::client::net {

class SocketTcp;

// The platform half of SocketTcp: one IPv4 TCP handle. Failures are logged
// here with errno.
class SocketTcpImpl {
public:
  explicit SocketTcpImpl(SocketTcp &socket);
  ~SocketTcpImpl();
  SocketTcpImpl(const SocketTcpImpl &) = delete;
  SocketTcpImpl &operator=(const SocketTcpImpl &) = delete;

  // Host-order address. The connect waits at most timeout_s (0: as long as
  // the system lets it). 0, -1 when the connect failed, or the errno of a
  // socket that could not be made.
  int connect(std::uint32_t address, int port, double timeout_s);
  // Writes every byte; a write that cannot go on for timeout_s (0: no
  // bound), or fails, is logged and gives -1 (and disconnect then resets the
  // connection instead of closing it gracefully). 0 when done.
  int send(const void *data_ptr, std::uint32_t count, double timeout_s);
  // One receive of at most count bytes; count becomes what was read. -1
  // (count 0) on an error or the peer's close.
  int recv(void *buf_ptr, std::uint32_t &count);
  int get_handle() const { return _handle; }
  void disconnect();

private:
  SocketTcp &_socket;
  int _handle = -1;
  // A write failed: the link is closed at once, without waiting for the peer.
  bool _broken_flag = false;
};

} // namespace kiv::tessor::client::net
