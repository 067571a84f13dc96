// The digest of a 64 MiB blob read through its handle (4 KiB reads under the
// manager's mutex) next to libgcrypt's digest of the same bytes in memory,
// timed in the same run. The target is a ratio of at most 1.3; the
// benchmark fails when the digests differ or the ratio is above it.

#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/Mutex.h"
#include "kiv/tessor/blac/BlobFileHnd.h"
#include "kiv/tessor/blac/BlobFileMgr.h"

#include "test_support/TempDir.h"

#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr std::int32_t k_blob_size = 64 << 20;
constexpr double k_max_ratio = 1.3;

void BM_BlobFileHnd_compute_hash_64MiB_vs_memory(benchmark::State &state) {
  kiv::test::TempDir root;
  std::filesystem::create_directory(root / "blobs");
  std::filesystem::create_directory(root / "temp");
  kiv::sys::Mutex mutex;
  kiv::tessor::blac::BlobFileMgr mgr(*kiv::sys::FileRefFactory::from_utf8_path(root / "blobs"),
                                     *kiv::sys::FileRefFactory::from_utf8_path(root / "temp"), mutex);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(k_blob_size));
  std::uint32_t x = 12345;
  for (auto &b : data) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  std::uint8_t expected[24];
  gcry_md_hash_buffer(GCRY_MD_TIGER1, expected, data.data(), data.size());
  kiv::tessor::blac::BlobFileHnd hnd;
  if (hnd.create(mgr) != 0 || hnd.write_block(data.data(), 0, k_blob_size) != 0 ||
      hnd.commit_creation_with_check(expected) != 0) {
    state.SkipWithError("cannot store the blob");
    return;
  }
  double blob_s = 0;
  double mem_s = 0;
  for (auto _ : state) {
    std::uint8_t from_blob[24];
    std::uint8_t from_mem[24];
    const auto t0 = std::chrono::steady_clock::now();
    const int ret = hnd.compute_hash(from_blob);
    const auto t1 = std::chrono::steady_clock::now();
    gcry_md_hash_buffer(GCRY_MD_TIGER1, from_mem, data.data(), data.size());
    const auto t2 = std::chrono::steady_clock::now();
    blob_s += std::chrono::duration<double>(t1 - t0).count();
    mem_s += std::chrono::duration<double>(t2 - t1).count();
    if (ret != 0 || std::memcmp(from_blob, expected, 24) != 0 || std::memcmp(from_mem, expected, 24) != 0) {
      state.SkipWithError("digests differ");
      break;
    }
  }
  hnd.close();
  const double ratio = mem_s > 0 ? blob_s / mem_s : 0;
  state.counters["ratio"] = ratio;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * k_blob_size * 2);
  if (ratio > k_max_ratio) {
    state.SkipWithError("the blob digest is more than 1.3 times slower than in memory");
  }
}
BENCHMARK(BM_BlobFileHnd_compute_hash_64MiB_vs_memory)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
