// Session-link framing: reassembling one 64 MiB "tx  " message fed in 1 KiB
// blocks, next to appending the same blocks to a plain byte vector. Session
// link throughput: 1 MiB transactions from the document network layer to the
// server end on loopback, next to writing the same framed bytes on a bare
// socket. Run by hand (./run.sh, --benchmark_filter=iff or link).

#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/tessor/client/net/ComLayerClient.h"
#include "kiv/tessor/client/net/IffInput.h"
#include "kiv/tessor/client/net/SocketTcp.h"
#include "kiv/tessor/collab/ComLayerServerTcp.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerClientListener.h"
#include "kiv/vorl/collab/ComLayerServerListener.h"
#include "kiv/vorl/testkit/TestSchema.h"
#include "test_support/Wait.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kiv::tessor::client::net::ClientTcp;
using kiv::tessor::client::net::IffInput;

constexpr std::uint32_t PAYLOAD_SIZE = 64u * 1024 * 1024 - 16;
constexpr std::uint32_t BLOCK_SIZE = 1024;

const std::vector<std::uint8_t> &message() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> out(20 + PAYLOAD_SIZE, 0x5a);
    IffInput::write_word(out.data(), PAYLOAD_SIZE + 16);
    IffInput::write_word(out.data() + 4, ClientTcp::Fcc_TX);
    IffInput::write_word(out.data() + 8, PAYLOAD_SIZE + 16);
    IffInput::write_word(out.data() + 12, ClientTcp::Fcc_DATA);
    IffInput::write_word(out.data() + 16, PAYLOAD_SIZE + 8);
    return out;
  }();
  return bytes;
}

// Enters the message and takes its "data"; checks what it got.
struct Taker {
  IffInput input;
  std::uint32_t got = 0;
  std::size_t peak = 0;
  void receive(IffInput::Event &event) {
    if (event.type == IffInput::Event::Type_START) {
      input.process_enter();
    } else if (event.type == IffInput::Event::Type_CHUNK && event.id == ClientTcp::Fcc_DATA) {
      got = event.content.size();
    }
  }
};

void BM_iff_input_64mib(benchmark::State &state) {
  const auto &msg = message();
  for (auto _ : state) {
    Taker taker;
    taker.input.bind<Taker, &Taker::receive>(taker);
    for (std::size_t off = 0; off < msg.size(); off += BLOCK_SIZE) {
      const std::size_t n = std::min<std::size_t>(BLOCK_SIZE, msg.size() - off);
      taker.input.feed(msg.data() + off, std::uint32_t(n));
      taker.peak = std::max(taker.peak, taker.input.get_buffered());
    }
    if (taker.got != PAYLOAD_SIZE || taker.peak > msg.size() + BLOCK_SIZE) {
      state.SkipWithError("the message was not reassembled whole within its bound");
      break;
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(msg.size()));
}
BENCHMARK(BM_iff_input_64mib)->Unit(benchmark::kMillisecond);

// The peer: the same blocks appended to a vector.
void BM_iff_vector_append_64mib(benchmark::State &state) {
  const auto &msg = message();
  for (auto _ : state) {
    std::vector<std::uint8_t> buf;
    for (std::size_t off = 0; off < msg.size(); off += BLOCK_SIZE) {
      const std::size_t n = std::min<std::size_t>(BLOCK_SIZE, msg.size() - off);
      buf.insert(buf.end(), msg.data() + off, msg.data() + off + n);
    }
    if (buf.size() != msg.size()) {
      state.SkipWithError("the blocks were not appended whole");
      break;
    }
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(msg.size()));
}
BENCHMARK(BM_iff_vector_append_64mib)->Unit(benchmark::kMillisecond);

// Session link throughput. Each run sends NBR_TX transactions of TX_SIZE bytes
// and waits until the far end has taken them all.
constexpr std::uint32_t TX_SIZE = 1024 * 1024;
constexpr int NBR_TX = 16;

// The server's listener: counts what arrives whole.
class CountingListener : public kiv::vorl::ComLayerServerListener {
public:
  std::atomic<long> _nbr_msg{0};
  std::atomic<long> _nbr_bad{0};

protected:
  int do_receive(const std::string &, kiv::util::BinaryStreamInput &message) override {
    if (message.size() != TX_SIZE) {
      ++_nbr_bad;
    }
    ++_nbr_msg;
    return 0;
  }
  void do_notify_disconnected(const std::string &) override {}
};

// The client master's place: the layer only needs a listener to be connected.
class NullClientListener : public kiv::vorl::ComLayerClientListener {
public:
  std::atomic<int> _connected{0};

protected:
  void do_receive(const kiv::vorl::DataMaster &) override {}
  void do_notify_connecting() override {}
  void do_notify_connected() override { ++_connected; }
  void do_notify_disconnected() override {}
};

void BM_link_layer_1mib_tx(benchmark::State &state) {
  using kiv::tessor::client::net::ComLayerClient;
  using kiv::tessor::client::net::SocketTcp;
  kiv::vorl::test::declare_test_schema();
  CountingListener counter;
  kiv::tessor::collab::ComLayerServerTcp server("bench-session", "bench-secret");
  server.bind(counter);
  if (server.start() != 0) {
    state.SkipWithError("the server did not start");
    return;
  }
  NullClientListener client_listener;
  {
    ComLayerClient layer("bench");
    layer.run();
    layer.bind(client_listener); // through the layer's thread: after run
    layer.connect();
    bool ok_flag = layer.socket_connect(SocketTcp::make_ip(127, 0, 0, 1), server.get_port()) == 0;
    layer.client_send_connection_request("bench-session", "bench", "bench-secret");
    ok_flag = ok_flag && kiv::test::wait_until([&] {
      return server.get_nbr_accepted() == 1 && client_listener._connected == 1;
    });
    auto bytes_aptr = std::make_unique<kiv::vorl::DataMaster::Bytes>(TX_SIZE, std::uint8_t(0x6b));
    kiv::vorl::DataMaster tx;
    tx.assign(bytes_aptr);
    long want = 0;
    for (auto _ : state) {
      if (!ok_flag) {
        state.SkipWithError("the layer did not connect");
        break;
      }
      for (int i = 0; i < NBR_TX; ++i) {
        layer.send(tx);
      }
      want += NBR_TX;
      if (!kiv::test::wait_until([&] { return counter._nbr_msg >= want; }) || counter._nbr_bad != 0) {
        state.SkipWithError("the server did not take every transaction whole");
        break;
      }
    }
    layer.unbind_disconnection();
    layer.socket_disconnect();
    layer.unbind();
    layer.stop();
  }
  server.stop();
  state.SetBytesProcessed(std::int64_t(state.iterations()) * NBR_TX * TX_SIZE);
}
BENCHMARK(BM_link_layer_1mib_tx)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same framed bytes written on a bare socket, counted by a
// reader thread at the other end.
void BM_link_bare_socket_1mib_tx(benchmark::State &state) {
  std::vector<std::uint8_t> framed(20 + TX_SIZE, 0x6b);
  IffInput::write_word(framed.data(), TX_SIZE + 16);
  IffInput::write_word(framed.data() + 4, ClientTcp::Fcc_TX);
  IffInput::write_word(framed.data() + 8, TX_SIZE + 16);
  IffInput::write_word(framed.data() + 12, ClientTcp::Fcc_DATA);
  IffInput::write_word(framed.data() + 16, TX_SIZE + 8);
  const int listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  ::bind(listen_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
  ::listen(listen_fd, 1);
  ::getsockname(listen_fd, reinterpret_cast<sockaddr *>(&addr), &len);
  const int out_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const bool ok_flag = ::connect(out_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
  const int in_fd = ::accept(listen_fd, nullptr, nullptr);
  std::atomic<long long> got{0};
  std::thread reader([&] {
    std::vector<std::uint8_t> buf(1 << 16);
    for (;;) {
      const ssize_t ret = ::recv(in_fd, buf.data(), buf.size(), 0);
      if (ret <= 0) {
        break;
      }
      got += ret;
    }
  });
  long long want = 0;
  for (auto _ : state) {
    if (!ok_flag || in_fd < 0) {
      state.SkipWithError("no bare connection");
      break;
    }
    bool sent_flag = true;
    for (int i = 0; i < NBR_TX && sent_flag; ++i) {
      std::size_t done = 0;
      while (done < framed.size()) {
        const ssize_t ret = ::send(out_fd, framed.data() + done, framed.size() - done, MSG_NOSIGNAL);
        if (ret <= 0) {
          sent_flag = false;
          break;
        }
        done += std::size_t(ret);
      }
    }
    want += NBR_TX * static_cast<long long>(framed.size());
    if (!sent_flag || !kiv::test::wait_until([&] { return got >= want; }) || got != want) {
      state.SkipWithError("the bare socket did not carry every byte");
      break;
    }
  }
  ::shutdown(out_fd, SHUT_WR);
  reader.join();
  ::close(out_fd);
  if (in_fd >= 0) {
    ::close(in_fd);
  }
  ::close(listen_fd);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * NBR_TX * TX_SIZE);
}
BENCHMARK(BM_link_bare_socket_1mib_tx)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
