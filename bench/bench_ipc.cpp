// Pipe-port throughput for small and large messages, next to a bare Unix
// socket pair carrying the same framing (4-byte big-endian length, then the
// payload; the reader allocates each message), in the same run. The timed
// thread sends; a reader thread takes every message; an empty message ends
// the reader, whose join is timed too.

#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortLocal.h"
#include "kiv/task/IpcPortRemote.h"
#include "test_support/RuntimeDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// A private runtime folder for the benchmark's sockets, removed at exit.
void use_runtime_dir() { static kiv::test::RuntimeDir dir; }

void BM_IpcPortThroughput(benchmark::State &state) {
  use_runtime_dir();
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string name = "kiv.tessor.bench.ipc";
  kiv::task::IpcPortLocal local(name, true);
  kiv::task::IpcPortRemote remote(name);
  std::thread reader([&] {
    kiv::task::IpcData data;
    while (local.recv(data, 0) && data.size() > 0) {
      benchmark::DoNotOptimize(data.data());
    }
  });
  const std::vector<std::uint8_t> msg(size, 0x5A);
  for (auto _ : state) {
    remote.send(msg.data(), msg.size());
  }
  remote.send(nullptr, 0);
  reader.join();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

bool read_all(int fd, void *dst_ptr, std::size_t len) {
  auto *p = static_cast<std::uint8_t *>(dst_ptr);
  while (len > 0) {
    const ssize_t n = ::recv(fd, p, len, MSG_WAITALL);
    if (n <= 0) {
      return false;
    }
    p += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_frame(int fd, const std::uint8_t *data_ptr, std::size_t size) {
  std::uint8_t header[4] = {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                            static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  iovec iov[2] = {{header, 4}, {const_cast<std::uint8_t *>(data_ptr), size}};
  msghdr msg{};
  msg.msg_iov = iov;
  msg.msg_iovlen = (size > 0) ? 2 : 1;
  std::size_t left = 4 + size;
  while (left > 0) {
    const ssize_t n = sendmsg(fd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      return false;
    }
    left -= static_cast<std::size_t>(n);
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

void BM_BareSocketPairThroughput(benchmark::State &state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    state.SkipWithError("socketpair failed");
    return;
  }
  std::thread reader([fd = fds[1]] {
    for (;;) {
      std::uint8_t header[4];
      if (!read_all(fd, header, 4)) {
        return;
      }
      const std::uint32_t len = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                                (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
      if (len == 0) {
        return;
      }
      std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[len]);
      if (!read_all(fd, block.get(), len)) {
        return;
      }
      benchmark::DoNotOptimize(block.get());
    }
  });
  const std::vector<std::uint8_t> msg(size, 0x5A);
  for (auto _ : state) {
    write_frame(fds[0], msg.data(), msg.size());
  }
  write_frame(fds[0], nullptr, 0);
  reader.join();
  close(fds[0]);
  close(fds[1]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

} // namespace

BENCHMARK(BM_IpcPortThroughput)->Arg(64)->Arg(1 << 20)->UseRealTime();
BENCHMARK(BM_BareSocketPairThroughput)->Arg(64)->Arg(1 << 20)->UseRealTime();
