// Session-link framing: reassembling one 64 MiB "tx  " message fed in 1 KiB
// blocks, next to appending the same blocks to a plain byte vector. Run by
// hand (./run.sh, --benchmark_filter=iff).

#include "kiv/tessor/client/net/ClientTcp.h"
#include "kiv/tessor/client/net/IffInput.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

} // namespace
