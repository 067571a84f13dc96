// Reading a document: a generated tree of 100k note-like objects in a
// collection and an array, some inline names and one large blob, parsed into
// the recreating transaction and executed on a fresh root, plain and from the
// "zlib" envelope, next to zlib alone inflating the same text. Run by hand
// (./run.sh --benchmark_filter=DocRead).

#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/DocumentWriter.h"

#include "BenchNoteDocument.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::bench::BenchNoteDocument;

constexpr int NBR_NOTES = 100000;

const std::string &plain_text() {
  static const std::string text = [] {
    BenchNoteDocument doc;
    // Appending lengthens every new key a little, so the array stays short
    // and the collection holds most notes.
    doc.fill(NBR_NOTES, 100, 0);
    doc.settle();
    std::string t;
    DataStreamOutput out;
    out.set_mem_output(t);
    DocumentWriter(doc, true).write(out);
    out.close();
    return t;
  }();
  return text;
}

// The "zlib" envelope of the same text.
const std::vector<std::uint8_t> &packed_text() {
  static const std::vector<std::uint8_t> packed = [] {
    const std::string &t = plain_text();
    std::vector<std::uint8_t> p(8 + compressBound(static_cast<uLong>(t.size())));
    p[0] = 'z', p[1] = 'l', p[2] = 'i', p[3] = 'b';
    const auto n = static_cast<std::uint32_t>(t.size());
    p[4] = static_cast<std::uint8_t>(n >> 24), p[5] = static_cast<std::uint8_t>(n >> 16);
    p[6] = static_cast<std::uint8_t>(n >> 8), p[7] = static_cast<std::uint8_t>(n);
    uLongf len = static_cast<uLongf>(p.size() - 8);
    compress2(p.data() + 8, &len, reinterpret_cast<const Bytef *>(t.data()), static_cast<uLong>(t.size()),
              Z_DEFAULT_COMPRESSION);
    p.resize(8 + len);
    return p;
  }();
  return packed;
}

std::string inflate_envelope(const std::vector<std::uint8_t> &p) {
  uLongf len = (uLongf{p[4]} << 24) | (uLongf{p[5]} << 16) | (uLongf{p[6]} << 8) | uLongf{p[7]};
  std::string t(len, '\0');
  uncompress(reinterpret_cast<Bytef *>(t.data()), &len, p.data() + 8, static_cast<uLong>(p.size() - 8));
  t.resize(len);
  return t;
}

// Parsing and building the transaction only.
void BM_DocReadParse(benchmark::State &state) {
  const std::string &text = plain_text();
  std::size_t tx_len = 0;
  for (auto _ : state) {
    DocumentReader reader;
    reader.load_no_copy(text);
    benchmark::DoNotOptimize(reader.read());
    tx_len = reader.get_tx_data().size();
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["tx_bytes"] = static_cast<double>(tx_len);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DocReadParse)->Unit(benchmark::kMillisecond);

// The frame alone: header, end mark, cross-reference table (with the
// reference at every record's start) and trailer.
void BM_DocReadFrame(benchmark::State &state) {
  const std::string &text = plain_text();
  for (auto _ : state) {
    DocumentReader reader;
    benchmark::DoNotOptimize(reader.load_no_copy(text));
  }
}
BENCHMARK(BM_DocReadFrame)->Unit(benchmark::kMillisecond);

// Parsing, then running the transaction on a fresh root (making and
// releasing the replica is not timed).
void BM_DocReadExec(benchmark::State &state) {
  const std::string &text = plain_text();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<BenchNoteDocument>();
    doc->settle();
    state.ResumeTiming();
    DocumentReader reader;
    reader.load_no_copy(text);
    reader.read();
    benchmark::DoNotOptimize(reader.exec(*doc));
    state.PauseTiming();
    doc->settle();
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DocReadExec)->Unit(benchmark::kMillisecond);

// From the envelope: inflating, then parsing.
void BM_DocReadCompressedParse(benchmark::State &state) {
  const std::vector<std::uint8_t> &packed = packed_text();
  for (auto _ : state) {
    const std::string text = inflate_envelope(packed);
    DocumentReader reader;
    reader.load_no_copy(text);
    benchmark::DoNotOptimize(reader.read());
  }
  state.counters["packed_bytes"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_DocReadCompressedParse)->Unit(benchmark::kMillisecond);

// The yardstick: zlib alone inflating the same text.
void BM_DocReadZlibInflateAlone(benchmark::State &state) {
  const std::vector<std::uint8_t> &packed = packed_text();
  for (auto _ : state) {
    benchmark::DoNotOptimize(inflate_envelope(packed).size());
  }
}
BENCHMARK(BM_DocReadZlibInflateAlone)->Unit(benchmark::kMillisecond);

} // namespace
