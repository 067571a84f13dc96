#pragma once

#include "kiv/util/SingletonBase.h"

#include <cstddef>
#include <cstdint>

namespace kiv::net {

class Terminal;

// Thin socket helpers for the wake-up pairs of select threads. Sockets are
// plain descriptors here; -1 is the invalid socket. Every send is made with
// MSG_NOSIGNAL, so a vanished peer gives an error instead of SIGPIPE.

// Two connected local stream sockets (socketpair(AF_UNIX), so no other process
// can slip into the pair). Users keep element 0 in their read set and wake the
// waiting thread by writing a byte to element 1. Returns 0, or -1 when socks is
// null (socks untouched) or the pair cannot be made (both elements -1).
int create_local_socket_pair(int socks[2]);
// The system's result: 0 on success, -1 on failure.
int close_socket(int sock);
// One send; bytes sent or -1.
long write_socket(int sock, const char *data, size_t len);
// 0 on success, -1 on failure.
int set_socket_non_blocking(int sock);

// TCP socket services for the system's own connections; callers resolve names
// and connect themselves. Failures are logged with errno and the socket, never
// thrown. Keeps no state: any thread may call it, one thread per socket.
// Reached through SingletonBase<SocketUtil>::use_instance().
class SocketUtil : public kiv::util::SingletonBase<SocketUtil> {
  friend class kiv::util::SingletonBase<SocketUtil>;

public:
  static constexpr unsigned INVALID_SOCKET = 0xFFFFFFFFu;
  // Longest stall of terminate_socket (peer's close) and send_data (no room
  // to send) before they log and give up, in milliseconds.
  static constexpr int STALL_TIMEOUT_MS = 5000;

  ~SocketUtil() override;

  // An IPv4 TCP socket into sock; false (sock invalid) on failure.
  bool create_socket(unsigned &sock);
  // Shuts the sending side, drains what the peer still sends until it closes
  // (at most STALL_TIMEOUT_MS), closes. sock is invalid afterwards in every case.
  void terminate_socket(unsigned &sock);
  bool set_socket_as_non_blocking(unsigned &sock);
  // Sends all len bytes (len 0: one empty send). Gives up, logged, on an error
  // or when no byte could be sent for STALL_TIMEOUT_MS.
  void send_data(unsigned sock, const uint8_t *data, int len);
  // Hands everything waiting on sock to terminal, buf_len bytes at a time;
  // never blocks. disconnected_flag tells that the peer closed or the
  // connection failed; data received before that is delivered first.
  void check_incoming_data(unsigned &sock, Terminal &terminal, bool &disconnected_flag, char *buf, int buf_len,
                           int source_id);

private:
  SocketUtil();

  // The socket library needs no start or clean-up here; both succeed.
  bool start_winsock();
  void end_winsock();
};

} // namespace kiv::net
