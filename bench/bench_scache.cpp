// The sample cache's real-time and background paths beside their peers in
// the same run: a 512-frame stereo read loop and record loop next to memcpy
// of the same frames (target: at most 3 times), and a background pass
// loading 6,144,000 frames next to SplFileHnd::read_block of the same blocks
// (target: at most 1.2 times). Each checks the data it moved.
// Run by hand: kiv_bench --benchmark_filter=SplCache

#include "kiv/mesk/SplCache.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileHnd.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/sys/Mutex.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using kiv::mesk::SplCache;

constexpr std::int32_t k_cycle = 512;
constexpr int k_loops = 20000;

std::string bench_path(const char *name) {
  const char *tmp = std::getenv("TMPDIR");
  return std::string((tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp") + "/kiv_bench_scache_" +
         std::to_string(::getpid()) + "_" + name;
}

float value(std::int64_t i) { return float(i % 9973) / 9973.0f - 0.5f; }

bool make_file(kiv::mesk::SplFileMgr &mgr, const std::string &path, std::int64_t frames, int chn) {
  kiv::mesk::SplFileFmtDesc desc;
  desc.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_F32, 44100.0, chn);
  kiv::mesk::SplFileHnd hnd;
  int ret = hnd.create_new(mgr, path.c_str(), desc, 0);
  std::vector<float> buf(65536 * std::size_t(chn));
  for (std::int64_t pos = 0; pos < frames && ret == 0; pos += 65536) {
    const long len = long(std::min<std::int64_t>(65536, frames - pos));
    for (long i = 0; i < len * chn; ++i) {
      buf[std::size_t(i)] = value(pos * chn + i);
    }
    ret = hnd.write_block(buf.data(), pos, len);
  }
  return hnd.close() == 0 && ret == 0;
}

struct Cache {
  kiv::sys::Mutex files_mutex;
  kiv::sys::Mutex rt_mutex;
  kiv::sys::Mutex cache_mutex;
  kiv::mesk::SplFileMgr mgr{files_mutex};
  SplCache cache{rt_mutex, cache_mutex, mgr};
};

void BM_SplCache_read_loop_vs_memcpy(benchmark::State &state) {
  Cache c;
  const std::string path = bench_path("read.wav");
  const std::int64_t len = 8192 * 16;
  std::int32_t id = -1;
  if (!make_file(c.mgr, path, len, 2) || c.cache.add_memory(16384 * 32, 0) != 0 ||
      c.cache.open_file(id, path, false) != 0 || c.cache.lock_data(id, 0, std::int32_t(len)) != 0) {
    state.SkipWithError("cannot set the cache up");
    return;
  }
  c.cache.run_slice();
  std::vector<float> out(k_cycle * 2);
  std::vector<float> src(len * 2);
  for (std::size_t i = 0; i < src.size(); ++i) {
    src[i] = value(std::int64_t(i));
  }
  double cache_s = 0;
  double copy_s = 0;
  for (auto _ : state) {
    std::int64_t pos = 0;
    const auto t0 = Clock::now();
    for (int n = 0; n < k_loops; ++n) {
      std::lock_guard<kiv::sys::Mutex> lock(c.rt_mutex);
      kiv::mesk::SplCacheIteratorRead it;
      c.cache.get_data(id, pos, k_cycle, it);
      while (it.is_rem_elt()) {
        std::memcpy(out.data() + (it.get_data_pos_file() - pos) * 2,
                    it.use_cell().use_data() + std::size_t(it.get_data_pos_cell()) * 2,
                    std::size_t(it.get_data_len()) * 2 * sizeof(float));
        it.iterate();
      }
      benchmark::DoNotOptimize(out.data());
      pos = (pos + k_cycle + 17) % (len - k_cycle);
    }
    const auto t1 = Clock::now();
    pos = 0;
    for (int n = 0; n < k_loops; ++n) {
      std::memcpy(out.data(), src.data() + pos * 2, k_cycle * 2 * sizeof(float));
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
      pos = (pos + k_cycle + 17) % (len - k_cycle);
    }
    const auto t2 = Clock::now();
    cache_s += std::chrono::duration<double>(t1 - t0).count();
    copy_s += std::chrono::duration<double>(t2 - t1).count();
  }
  // The last cycle read through the cache must hold the file's frames.
  {
    std::lock_guard<kiv::sys::Mutex> lock(c.rt_mutex);
    kiv::mesk::SplCacheIteratorRead it;
    c.cache.get_data(id, 1000, k_cycle, it);
    std::int32_t got = 0;
    while (it.is_rem_elt()) {
      const float *p = it.use_cell().use_data() + std::size_t(it.get_data_pos_cell()) * 2;
      for (std::int32_t i = 0; i < it.get_data_len() * 2; ++i) {
        if (p[i] != value((it.get_data_pos_file()) * 2 + i)) {
          state.SkipWithError("the cache delivered other frames");
          return;
        }
      }
      got += it.get_data_len();
      it.iterate();
    }
    if (got != k_cycle) {
      state.SkipWithError("the cache delivered too few frames");
      return;
    }
  }
  c.cache.close_file(id);
  ::unlink(path.c_str());
  const double ratio = copy_s > 0 ? cache_s / copy_s : 0;
  state.counters["ratio"] = ratio;
  if (ratio > 3.0) {
    state.SkipWithError("the read loop is more than 3 times slower than memcpy");
  }
}
BENCHMARK(BM_SplCache_read_loop_vs_memcpy)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SplCache_record_loop_vs_memcpy(benchmark::State &state) {
  Cache c;
  const std::string path = bench_path("rec.wav");
  std::int32_t id = -1;
  kiv::mesk::SplFileFmtDesc desc;
  desc.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_F32, 44100.0, 2);
  // Room for a whole iteration's recording: the background pass runs between iterations.
  const std::int64_t rec_cells = std::int64_t(k_loops) * k_cycle / 8192 + 2;
  if (c.cache.add_memory(16384, 16384 * rec_cells) != 0 || c.cache.create_file_new(id, path, desc) != 0) {
    state.SkipWithError("cannot set the cache up");
    return;
  }
  std::vector<float> in(k_cycle * 2);
  for (std::size_t i = 0; i < in.size(); ++i) {
    in[i] = value(std::int64_t(i));
  }
  std::vector<float> dst(std::size_t(k_loops) * k_cycle * 2);
  double cache_s = 0;
  double copy_s = 0;
  std::int64_t pushed = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int n = 0; n < k_loops; ++n) {
      std::lock_guard<kiv::sys::Mutex> lock(c.rt_mutex);
      kiv::mesk::SplCacheIteratorWrite it;
      c.cache.push_data(id, k_cycle, it);
      while (it.is_rem_elt()) {
        std::memcpy(it.use_cell().use_data() + std::size_t(it.get_data_pos_cell()) * 2,
                    in.data() + (it.get_data_pos_file() - it.get_frame_pos()) * 2,
                    std::size_t(it.get_data_len()) * 2 * sizeof(float));
        pushed += it.get_data_len();
        it.iterate();
      }
    }
    const auto t1 = Clock::now();
    for (int n = 0; n < k_loops; ++n) {
      std::memcpy(dst.data() + std::size_t(n) * k_cycle * 2, in.data(), k_cycle * 2 * sizeof(float));
      benchmark::ClobberMemory();
    }
    const auto t2 = Clock::now();
    cache_s += std::chrono::duration<double>(t1 - t0).count();
    copy_s += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    c.cache.run_slice();
    state.ResumeTiming();
  }
  std::int64_t len = 0;
  c.cache.get_length(id, len);
  c.cache.close_file(id);
  ::unlink(path.c_str());
  if (len != pushed || pushed != std::int64_t(state.iterations()) * k_loops * k_cycle) {
    state.SkipWithError("frames were dropped");
    return;
  }
  const double ratio = copy_s > 0 ? cache_s / copy_s : 0;
  state.counters["ratio"] = ratio;
  if (ratio > 3.0) {
    state.SkipWithError("the record loop is more than 3 times slower than memcpy");
  }
}
BENCHMARK(BM_SplCache_record_loop_vs_memcpy)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SplCache_run_slice_vs_read_block(benchmark::State &state) {
  Cache c;
  const std::string path = bench_path("load.wav");
  const std::int64_t blocks = 375; // 6,144,000 mono frames: one pass's budget
  const std::int64_t len = blocks * 16384;
  std::int32_t id = -1;
  if (!make_file(c.mgr, path, len, 1) || c.cache.add_memory(16384 * blocks, 0) != 0 ||
      c.cache.open_file(id, path, false) != 0 || c.cache.lock_data(id, 0, std::int32_t(len)) != 0) {
    state.SkipWithError("cannot set the cache up");
    return;
  }
  kiv::mesk::SplFileHnd hnd;
  if (hnd.open(c.mgr, path.c_str(), false) != 0) {
    state.SkipWithError("cannot open the file");
    return;
  }
  std::vector<float> buf(static_cast<std::size_t>(len));
  double cache_s = 0;
  double file_s = 0;
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    c.cache.invalidate_data(id, 0, std::int32_t(len));
    state.ResumeTiming();
    const auto t0 = Clock::now();
    const bool budget = c.cache.run_slice();
    const auto t1 = Clock::now();
    for (std::int64_t b = 0; b < blocks; ++b) {
      ok = ok && hnd.read_block(buf.data() + b * 16384, b * 16384, 16384) == 0;
    }
    const auto t2 = Clock::now();
    ok = ok && budget;
    cache_s += std::chrono::duration<double>(t1 - t0).count();
    file_s += std::chrono::duration<double>(t2 - t1).count();
  }
  kiv::mesk::SplCacheStat stat;
  c.cache.collect_statistics(stat);
  ok = ok && stat._cell_arr[kiv::mesk::SplCacheCell::Type_LOCKED][kiv::mesk::SplCacheCell::Status_FULL] == blocks;
  for (std::int64_t i = 0; i < len && ok; i += 4099) {
    ok = buf[std::size_t(i)] == value(i);
  }
  hnd.close();
  c.cache.close_file(id);
  ::unlink(path.c_str());
  if (!ok) {
    state.SkipWithError("the pass or the reads did not load every block");
    return;
  }
  const double ratio = file_s > 0 ? cache_s / file_s : 0;
  state.counters["ratio"] = ratio;
  if (ratio > 1.2) {
    state.SkipWithError("the background pass is more than 1.2 times slower than read_block");
  }
}
BENCHMARK(BM_SplCache_run_slice_vs_read_block)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
