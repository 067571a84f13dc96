// Blob codecs: encode and decode throughput of each encoder on text-like and
// random bytes; deflate beside zlib's own compress2/uncompress on the same
// bytes. Run by hand (./run.sh, --benchmark_filter=codec).

#include "kiv/vorl/object/Codec.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using kiv::vorl::Codec;

// Arg 0: words from a small vocabulary (compresses well); arg 1: random bytes.
Codec::Bytes make_input(std::int64_t kind, std::size_t size) {
  Codec::Bytes b;
  b.reserve(size);
  std::mt19937 rng(42);
  if (kind == 0) {
    static const char *const words[] = {"note ", "velocity ", "C#4 ", "track\n", "gain\t", "0.75 ", "\\path "};
    while (b.size() < size) {
      const std::string w = words[rng() % 7];
      b.insert(b.end(), w.begin(), w.end());
    }
    b.resize(size);
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      b.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  return b;
}

constexpr std::size_t k_size = 1 << 20;

void BM_codec_encode(benchmark::State &state) {
  const auto encoder = static_cast<Codec::Encoder>(state.range(0));
  const Codec::Bytes in = make_input(state.range(1), k_size);
  Codec::Bytes out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Codec::encode(out, in.data(), static_cast<std::uint32_t>(in.size()), encoder));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
  state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(in.size());
}
BENCHMARK(BM_codec_encode)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_codec_decode(benchmark::State &state) {
  const auto encoder = static_cast<Codec::Encoder>(state.range(0));
  const Codec::Bytes in = make_input(state.range(1), k_size);
  Codec::Bytes enc;
  Codec::encode(enc, in.data(), static_cast<std::uint32_t>(in.size()), encoder);
  Codec::Bytes out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Codec::decode(out, enc.data(), static_cast<std::uint32_t>(enc.size()), encoder));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_codec_decode)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);

// zlib alone at the same level, the floor for the deflate encoder.
void BM_codec_zlib_compress2(benchmark::State &state) {
  const Codec::Bytes in = make_input(state.range(0), k_size);
  Codec::Bytes out(compressBound(in.size()));
  for (auto _ : state) {
    uLongf len = out.size();
    benchmark::DoNotOptimize(compress2(out.data(), &len, in.data(), in.size(), 9));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_codec_zlib_compress2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_codec_zlib_uncompress(benchmark::State &state) {
  const Codec::Bytes in = make_input(state.range(0), k_size);
  Codec::Bytes packed(compressBound(in.size()));
  uLongf packed_len = packed.size();
  compress2(packed.data(), &packed_len, in.data(), in.size(), 9);
  Codec::Bytes out(in.size());
  for (auto _ : state) {
    uLongf len = out.size();
    benchmark::DoNotOptimize(uncompress(out.data(), &len, packed.data(), packed_len));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_codec_zlib_uncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
