#include "kiv/net/SocketUtil.h"
#include "kiv/net/Terminal.h"

#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::net::SocketUtil;
using ::testing::_;

SocketUtil &util() { return SocketUtil::use_instance(); }

// A connected TCP pair on 127.0.0.1 with a port from the system.
struct TcpPair {
  int client = -1;
  int server = -1;

  TcpPair() {
    const int lsn = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(lsn, -1);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t addr_len = sizeof(addr);
    EXPECT_EQ(::bind(lsn, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    EXPECT_EQ(::getsockname(lsn, reinterpret_cast<sockaddr *>(&addr), &addr_len), 0);
    EXPECT_EQ(::listen(lsn, 1), 0);
    client = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    server = ::accept(lsn, nullptr, nullptr);
    EXPECT_NE(server, -1);
    ::close(lsn);
  }
  ~TcpPair() {
    close_client();
    close_server();
  }
  void close_client() {
    if (client != -1) {
      ::close(client);
      client = -1;
    }
  }
  void close_server() {
    if (server != -1) {
      ::close(server);
      server = -1;
    }
  }
  // The client end handed over to SocketUtil, which closes it.
  unsigned take_client() {
    const unsigned s = static_cast<unsigned>(client);
    client = -1;
    return s;
  }
};

// True when fd has something to read (or its peer closed) within timeout_ms.
bool readable(int fd, int timeout_ms) {
  pollfd pfd{fd, POLLIN, 0};
  return ::poll(&pfd, 1, timeout_ms) == 1;
}

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// True once fd holds size bytes to read, and also the peer's close when
// closed_flag, before the deadline: a reader then sees it all in one look.
bool has_landed(int fd, std::size_t size, bool closed_flag) {
  return kiv::test::wait_until([&] {
    int nbr_bytes = 0;
    if (::ioctl(fd, FIONREAD, &nbr_bytes) != 0 || static_cast<std::size_t>(nbr_bytes) < size) {
      return false;
    }
    pollfd pfd{fd, POLLRDHUP, 0};
    return !closed_flag || (::poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLRDHUP) != 0);
  });
}

class MockTerminal : public kiv::net::Terminal {
public:
  MOCK_METHOD(void, do_handle_data, (int source_id, const uint8_t *data, int len), (override));
  MOCK_METHOD(void, do_handle_connect, (int source_id), (override));
  MOCK_METHOD(void, do_handle_disconnect, (int source_id), (override));
};

// Collects the bytes of every handle_data call.
class GatherTerminal : public kiv::net::Terminal {
public:
  std::string bytes;
  int calls = 0;
  int last_source_id = 0;

protected:
  void do_handle_data(int source_id, const uint8_t *data, int len) override {
    bytes.append(reinterpret_cast<const char *>(data), static_cast<size_t>(len));
    ++calls;
    last_source_id = source_id;
  }
  void do_handle_connect(int) override {}
  void do_handle_disconnect(int) override {}
};

// ---- Free functions ---------------------------------------------------------

TEST(SocketPair, NullArrayGivesMinusOne) { EXPECT_EQ(kiv::net::create_local_socket_pair(nullptr), -1); }

TEST(SocketPair, ByteWrittenToSecondIsReadableOnFirstAndBack) {
  int socks[2] = {-7, -7};
  ASSERT_EQ(kiv::net::create_local_socket_pair(socks), 0);
  ASSERT_GE(socks[0], 0);
  ASSERT_GE(socks[1], 0);

  EXPECT_EQ(kiv::net::write_socket(socks[1], "x", 1), 1);
  ASSERT_TRUE(readable(socks[0], 5000));
  char c = 0;
  EXPECT_EQ(::recv(socks[0], &c, 1, 0), 1);
  EXPECT_EQ(c, 'x');

  EXPECT_EQ(kiv::net::write_socket(socks[0], "yz", 2), 2);
  char two[2] = {};
  ASSERT_TRUE(readable(socks[1], 5000));
  EXPECT_EQ(::recv(socks[1], two, 2, MSG_WAITALL), 2);
  EXPECT_EQ(std::string(two, 2), "yz");

  EXPECT_EQ(kiv::net::close_socket(socks[0]), 0);
  EXPECT_EQ(kiv::net::close_socket(socks[1]), 0);
}

TEST(SocketPair, IsAPrivatePairNotAListeningTcpSocket) {
  // No other process can connect into the pair: it is not bound to any port.
  int socks[2];
  ASSERT_EQ(kiv::net::create_local_socket_pair(socks), 0);
  for (int s : socks) {
    int domain = -1;
    socklen_t len = sizeof(domain);
    ASSERT_EQ(::getsockopt(s, SOL_SOCKET, SO_DOMAIN, &domain, &len), 0);
    EXPECT_EQ(domain, AF_UNIX);
    int type = -1;
    len = sizeof(type);
    ASSERT_EQ(::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &len), 0);
    EXPECT_EQ(type, SOCK_STREAM);
    kiv::net::close_socket(s);
  }
}

TEST(SocketPair, WriteToClosedPeerFailsWithoutSignal) {
  int socks[2];
  ASSERT_EQ(kiv::net::create_local_socket_pair(socks), 0);
  kiv::net::close_socket(socks[0]);
  // Without MSG_NOSIGNAL this would end the process with SIGPIPE.
  EXPECT_EQ(kiv::net::write_socket(socks[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  kiv::net::close_socket(socks[1]);
}

TEST(SocketPair, NonBlockingReadOfEmptySocketWouldBlock) {
  int socks[2];
  ASSERT_EQ(kiv::net::create_local_socket_pair(socks), 0);
  EXPECT_EQ(kiv::net::set_socket_non_blocking(socks[0]), 0);
  char c;
  EXPECT_EQ(::recv(socks[0], &c, 1, 0), -1);
  EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
  kiv::net::close_socket(socks[0]);
  kiv::net::close_socket(socks[1]);
}

TEST(SocketPair, FunctionsOnInvalidSocketReturnMinusOne) {
  EXPECT_EQ(kiv::net::close_socket(-1), -1);
  EXPECT_EQ(kiv::net::write_socket(-1, "x", 1), -1);
  EXPECT_EQ(kiv::net::set_socket_non_blocking(-1), -1);
}

// ---- SocketUtil -------------------------------------------------------------

TEST(SocketUtil, IsOneInstance) { EXPECT_EQ(&SocketUtil::use_instance(), &SocketUtil::use_instance()); }

TEST(SocketUtil, CreateSocketMakesTcpSocketAndTerminateInvalidatesIt) {
  unsigned sock = 12345;
  ASSERT_TRUE(util().create_socket(sock));
  ASSERT_NE(sock, SocketUtil::INVALID_SOCKET);
  int type = -1;
  socklen_t len = sizeof(type);
  ASSERT_EQ(::getsockopt(static_cast<int>(sock), SOL_SOCKET, SO_TYPE, &type, &len), 0);
  EXPECT_EQ(type, SOCK_STREAM);
  int proto = -1;
  len = sizeof(proto);
  ASSERT_EQ(::getsockopt(static_cast<int>(sock), SOL_SOCKET, SO_PROTOCOL, &proto, &len), 0);
  EXPECT_EQ(proto, IPPROTO_TCP);

  const int fd = static_cast<int>(sock);
  util().terminate_socket(sock);
  EXPECT_EQ(sock, SocketUtil::INVALID_SOCKET);
  EXPECT_FALSE(is_open(fd));
}

TEST(SocketUtil, TerminateAfterPeerClosedReturnsAndClosesWithoutErrors) {
  TcpPair pair;
  pair.close_server();
  unsigned sock = pair.take_client();
  const int fd = static_cast<int>(sock);
  kiv::test::LogCapture cap;
  util().terminate_socket(sock);
  EXPECT_EQ(sock, SocketUtil::INVALID_SOCKET);
  EXPECT_FALSE(is_open(fd));
  EXPECT_TRUE(cap.lines().empty());
}

TEST(SocketUtil, TerminateDrainsWhatThePeerSendsBeforeClosing) {
  TcpPair pair;
  unsigned sock = pair.take_client();
  const int peer = pair.server;
  // The peer answers our shutdown with some last bytes, then closes.
  std::thread peer_thread([peer] {
    char c;
    while (::recv(peer, &c, 1, 0) > 0) {
    }
    const std::string last(1000, 'z');
    ::send(peer, last.data(), last.size(), MSG_NOSIGNAL);
    ::shutdown(peer, SHUT_WR);
  });
  kiv::test::LogCapture cap;
  util().terminate_socket(sock);
  peer_thread.join();
  EXPECT_EQ(sock, SocketUtil::INVALID_SOCKET);
  EXPECT_TRUE(cap.lines().empty());
  // The peer sees our orderly end.
  char c;
  EXPECT_EQ(::recv(peer, &c, 1, 0), 0);
}

TEST(SocketUtil, TerminateGivesUpOnPeerThatNeverClosesAndLogs) {
  TcpPair pair;
  unsigned sock = pair.take_client();
  const int fd = static_cast<int>(sock);
  kiv::test::LogCapture cap;
  util().terminate_socket(sock);
  EXPECT_EQ(sock, SocketUtil::INVALID_SOCKET);
  EXPECT_FALSE(is_open(fd));
  EXPECT_TRUE(cap.contains("terminate_socket(): Winsock recv error " + std::to_string(ETIMEDOUT) + " for socket " +
                           std::to_string(fd)));
  // The peer got the end of our stream all the same.
  ASSERT_TRUE(readable(pair.server, 5000));
  char c;
  EXPECT_EQ(::recv(pair.server, &c, 1, 0), 0);
}

TEST(SocketUtil, TerminateOfInvalidSocketLogsAndStaysInvalid) {
  unsigned sock = SocketUtil::INVALID_SOCKET;
  kiv::test::LogCapture cap;
  util().terminate_socket(sock);
  EXPECT_EQ(sock, SocketUtil::INVALID_SOCKET);
  EXPECT_TRUE(cap.contains("terminate_socket(): Winsock shutdown error "));
  EXPECT_TRUE(cap.contains("terminate_socket(): Winsock closesocket error "));
}

TEST(SocketUtil, SetNonBlocking) {
  TcpPair pair;
  unsigned sock = static_cast<unsigned>(pair.client);
  EXPECT_TRUE(util().set_socket_as_non_blocking(sock));
  EXPECT_NE(::fcntl(pair.client, F_GETFL) & O_NONBLOCK, 0);

  unsigned bad = SocketUtil::INVALID_SOCKET;
  kiv::test::LogCapture cap;
  EXPECT_FALSE(util().set_socket_as_non_blocking(bad));
  EXPECT_TRUE(cap.contains("set_socket_as_non_blocking(): Winsock ioctlsocket error " + std::to_string(EBADF) +
                           " for socket 4294967295"));
}

TEST(SocketUtil, SendDataDeliversEverythingAlsoWhenTheBufferFills) {
  // Far more than the socket buffers hold, on a non-blocking socket: the
  // sender has to wait for room again and again.
  TcpPair pair;
  unsigned sock = static_cast<unsigned>(pair.client);
  ASSERT_TRUE(util().set_socket_as_non_blocking(sock));
  std::vector<uint8_t> data(16 * 1024 * 1024);
  for (size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<uint8_t>(i * 7 + (i >> 13));
  }
  std::vector<uint8_t> got;
  std::thread reader([&] {
    std::vector<uint8_t> buf(65536);
    while (got.size() < data.size()) {
      const ssize_t n = ::recv(pair.server, buf.data(), buf.size(), 0);
      if (n <= 0) {
        break;
      }
      got.insert(got.end(), buf.begin(), buf.begin() + n);
    }
  });
  kiv::test::LogCapture cap;
  util().send_data(sock, data.data(), static_cast<int>(data.size()));
  reader.join();
  EXPECT_TRUE(got == data);
  EXPECT_TRUE(cap.lines().empty());
}

TEST(SocketUtil, SendDataOfZeroBytesReturnsQuietly) {
  TcpPair pair;
  kiv::test::LogCapture cap;
  util().send_data(static_cast<unsigned>(pair.client), nullptr, 0);
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_FALSE(readable(pair.server, 50));
}

TEST(SocketUtil, SendDataToClosedPeerLogsAndReturns) {
  TcpPair pair;
  pair.close_server();
  const std::vector<uint8_t> data(1 << 20, 0x5A);
  kiv::test::LogCapture cap;
  // The first bytes may still be accepted; the reset stops the rest.
  for (int i = 0; i < 10 && cap.lines().empty(); ++i) {
    util().send_data(static_cast<unsigned>(pair.client), data.data(), static_cast<int>(data.size()));
  }
  EXPECT_TRUE(cap.contains("send_data(): Winsock send error "));
}

TEST(SocketUtil, SendDataGivesUpWhenPeerStopsReadingAndLogs) {
  // A blocking socket whose peer never reads: the send is bounded all the same.
  TcpPair pair;
  const std::vector<uint8_t> data(64 * 1024 * 1024, 1);
  kiv::test::LogCapture cap;
  util().send_data(static_cast<unsigned>(pair.client), data.data(), static_cast<int>(data.size()));
  EXPECT_TRUE(cap.contains("send_data(): Winsock send error " + std::to_string(ETIMEDOUT) + " for socket " +
                           std::to_string(pair.client)));
}

TEST(SocketUtil, CheckIncomingWithNothingWaitingCallsNoTerminal) {
  TcpPair pair;
  unsigned sock = static_cast<unsigned>(pair.client);
  ASSERT_TRUE(util().set_socket_as_non_blocking(sock));
  MockTerminal term;
  EXPECT_CALL(term, do_handle_data(_, _, _)).Times(0);
  EXPECT_CALL(term, do_handle_connect(_)).Times(0);
  EXPECT_CALL(term, do_handle_disconnect(_)).Times(0);
  bool flag = true;
  char buf[64];
  util().check_incoming_data(sock, term, flag, buf, sizeof(buf), 3);
  EXPECT_FALSE(flag);
}

TEST(SocketUtil, CheckIncomingOnBlockingSocketDoesNotWait) {
  TcpPair pair;
  unsigned sock = static_cast<unsigned>(pair.client);
  GatherTerminal term;
  bool flag = true;
  char buf[64];
  util().check_incoming_data(sock, term, flag, buf, sizeof(buf), 3);
  EXPECT_FALSE(flag);
  EXPECT_EQ(term.calls, 0);
}

TEST(SocketUtil, CheckIncomingDeliversWaitingDataInPiecesAndKeepsConnection) {
  TcpPair pair;
  unsigned sock = static_cast<unsigned>(pair.client);
  ASSERT_TRUE(util().set_socket_as_non_blocking(sock));
  const std::string msg = "0123456789abcdefghij";
  ASSERT_EQ(::send(pair.server, msg.data(), msg.size(), 0), static_cast<ssize_t>(msg.size()));
  ASSERT_TRUE(has_landed(pair.client, msg.size(), false));
  GatherTerminal term;
  bool flag = true;
  char buf[7];
  util().check_incoming_data(sock, term, flag, buf, sizeof(buf), 42);
  EXPECT_FALSE(flag);
  EXPECT_EQ(term.bytes, msg);
  EXPECT_GE(term.calls, 3);
  EXPECT_EQ(term.last_source_id, 42);
}

TEST(SocketUtil, CheckIncomingAfterPeerClosedDeliversThenSetsFlag) {
  TcpPair pair;
  unsigned sock = static_cast<unsigned>(pair.client);
  ASSERT_TRUE(util().set_socket_as_non_blocking(sock));
  const std::string msg(3000, 'q');
  ASSERT_EQ(::send(pair.server, msg.data(), msg.size(), 0), static_cast<ssize_t>(msg.size()));
  pair.close_server();
  ASSERT_TRUE(has_landed(pair.client, msg.size(), true));
  GatherTerminal term;
  bool flag = false;
  char buf[1024];
  kiv::test::LogCapture cap;
  util().check_incoming_data(sock, term, flag, buf, sizeof(buf), 1);
  EXPECT_TRUE(flag);
  EXPECT_EQ(term.bytes, msg);
  EXPECT_TRUE(cap.lines().empty());
}

TEST(SocketUtil, CheckIncomingOnFailedSocketLogsAndSetsFlag) {
  unsigned sock = SocketUtil::INVALID_SOCKET;
  MockTerminal term;
  EXPECT_CALL(term, do_handle_data(_, _, _)).Times(0);
  bool flag = false;
  char buf[16];
  kiv::test::LogCapture cap;
  util().check_incoming_data(sock, term, flag, buf, sizeof(buf), 1);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(cap.contains("check_incoming_data(): Winsock recv error " + std::to_string(EBADF) +
                           " for socket 4294967295"));
}

TEST(SocketUtil, WakeUpPairWakesASelectingThread) {
  // The use the pair is made for: one thread waits on element 0, another
  // writes a byte to element 1.
  int socks[2];
  ASSERT_EQ(kiv::net::create_local_socket_pair(socks), 0);
  ASSERT_EQ(kiv::net::set_socket_non_blocking(socks[0]), 0);
  std::atomic<bool> woken{false};
  std::thread waiter([&] {
    if (readable(socks[0], 10000)) {
      char c;
      woken = (::recv(socks[0], &c, 1, 0) == 1);
    }
  });
  EXPECT_EQ(kiv::net::write_socket(socks[1], "w", 1), 1);
  waiter.join();
  EXPECT_TRUE(woken.load());
  kiv::net::close_socket(socks[0]);
  kiv::net::close_socket(socks[1]);
}

} // namespace
