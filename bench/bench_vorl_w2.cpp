// Writing a document: a generated tree of about 100k note-like objects in
// collections and arrays, some blobs, written as plain text and compressed,
// next to zlib alone compressing the same text. Run by hand
// (./run.sh --benchmark_filter=DocWrite).

#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentWriter.h"

#include "BenchHeap.h"
#include "BenchNoteDocument.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::bench::BenchNoteDocument;

// Four objects per note (the note and its three members): about 100k.
constexpr int NBR_NOTES = 25000;

// Heap taken by the document's object tree (objects, members, containers).
long long g_tree_bytes = 0;

BenchNoteDocument &use_doc() {
  static BenchNoteDocument *doc_ptr = [] {
    kiv::bench::heap_track_begin();
    auto *d = new BenchNoteDocument;
    // Every 25th note in the array, the others in the collection.
    d->fill(NBR_NOTES, 25, 1);
    d->settle();
    g_tree_bytes = kiv::bench::heap_track_end();
    return d;
  }();
  return *doc_ptr;
}

std::vector<std::uint8_t> write_doc(bool zlib_flag) {
  std::vector<std::uint8_t> bytes;
  DataStreamOutput out;
  out.set_mem_output(bytes);
  if (zlib_flag) {
    out.set_filter_zlib();
  }
  DocumentWriter(use_doc(), true).write(out);
  out.close();
  return bytes;
}

void BM_DocWritePlain(benchmark::State &state) {
  use_doc();
  std::size_t len = 0;
  for (auto _ : state) {
    len = write_doc(false).size();
    benchmark::DoNotOptimize(len);
  }
  state.counters["bytes"] = static_cast<double>(len);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * len));
}
BENCHMARK(BM_DocWritePlain)->Unit(benchmark::kMillisecond);

void BM_DocWriteCompressed(benchmark::State &state) {
  use_doc();
  std::size_t len = 0;
  for (auto _ : state) {
    len = write_doc(true).size();
    benchmark::DoNotOptimize(len);
  }
  state.counters["bytes"] = static_cast<double>(len);
}
BENCHMARK(BM_DocWriteCompressed)->Unit(benchmark::kMillisecond);

// The yardstick: zlib alone on the same text at the same level.
void BM_DocWriteZlibAlone(benchmark::State &state) {
  const std::vector<std::uint8_t> plain = write_doc(false);
  std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(plain.size())));
  for (auto _ : state) {
    uLongf len = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &len, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(len);
  }
}
BENCHMARK(BM_DocWriteZlibAlone)->Unit(benchmark::kMillisecond);

// To a file: the text passes through the 2048-byte buffer (and 4096-byte
// deflate chunks), never whole in memory. heap_peak is the most the heap grew
// during one write, beside the object tree's heap and the bytes written.
void BM_DocWriteFile(benchmark::State &state) {
  const bool zlib_flag = state.range(0) != 0;
  use_doc();
  const std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                           "/kiv_bench_doc_write.ktf";
  long long peak = 0;
  std::uint32_t text_len = 0;
  for (auto _ : state) {
    kiv::bench::heap_track_begin();
    DataStreamOutput out;
    out.set_file_output(path.c_str());
    if (zlib_flag) {
      out.set_filter_zlib();
    }
    DocumentWriter(use_doc(), true).write(out);
    text_len = out.tell();
    benchmark::DoNotOptimize(out.close());
    peak = std::max(peak, kiv::bench::heap_track_end());
  }
  std::remove(path.c_str());
  state.counters["heap_peak"] = static_cast<double>(peak);
  state.counters["tree_heap"] = static_cast<double>(g_tree_bytes);
  state.counters["text_bytes"] = static_cast<double>(text_len);
}
BENCHMARK(BM_DocWriteFile)->ArgName("zlib")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
