// 100 MB of 24-bit stereo written and read through the sample-file manager,
// beside plain write and read of the same bytes in blocks of the same size.
// Run by hand: kiv_bench --benchmark_filter=mesk

#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/mesk/SplFileHnd.h"
#include "kiv/mesk/SplFileMgr.h"
#include "kiv/sys/Mutex.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int nbr_chn = 2;
constexpr int frame_bytes = nbr_chn * 3;
constexpr long total_bytes = 100L * 1024 * 1024;
constexpr long total_frames = total_bytes / frame_bytes;
constexpr long block_frames = 65536;

std::string bench_path(const char *name) {
  const char *tmp = std::getenv("TMPDIR");
  return std::string((tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp") + "/kiv_bench_mesk_" +
         std::to_string(::getpid()) + "_" + name;
}

std::vector<float> make_block() {
  std::vector<float> block(std::size_t(block_frames * nbr_chn));
  for (std::size_t i = 0; i < block.size(); ++i) {
    block[i] = float(std::sin(double(i) * 0.01) * 0.8);
  }
  return block;
}

void BM_mesk_write_s24_stereo(benchmark::State &state) {
  const std::string path = bench_path("w.wav");
  const std::vector<float> block = make_block();
  kiv::sys::Mutex mutex;
  kiv::mesk::SplFileMgr mgr(mutex);
  kiv::mesk::SplFileFmtDesc desc;
  desc.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_S24, 44100.0, nbr_chn);
  for (auto _ : state) {
    kiv::mesk::SplFileHnd hnd;
    if (hnd.create_new(mgr, path.c_str(), desc, 0) != 0) {
      state.SkipWithError("create_new failed");
      break;
    }
    for (long pos = 0; pos < total_frames; pos += block_frames) {
      const long n = std::min(block_frames, total_frames - pos);
      if (hnd.write_block(block.data(), pos, n) != 0) {
        state.SkipWithError("write_block failed");
        break;
      }
    }
    hnd.close();
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * total_bytes);
}
BENCHMARK(BM_mesk_write_s24_stereo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_mesk_plain_write(benchmark::State &state) {
  const std::string path = bench_path("w.raw");
  const std::vector<std::uint8_t> bytes(std::size_t(block_frames * frame_bytes), 0x5A);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    for (long pos = 0; pos < total_frames; pos += block_frames) {
      const long n = std::min(block_frames, total_frames - pos);
      if (::write(fd, bytes.data(), std::size_t(n * frame_bytes)) != n * frame_bytes) {
        state.SkipWithError("write failed");
        break;
      }
    }
    ::close(fd);
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * total_bytes);
}
BENCHMARK(BM_mesk_plain_write)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_mesk_read_s24_stereo(benchmark::State &state) {
  const std::string path = bench_path("r.wav");
  kiv::sys::Mutex mutex;
  kiv::mesk::SplFileMgr mgr(mutex);
  std::vector<float> block = make_block();
  {
    kiv::mesk::SplFileFmtDesc desc;
    desc.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_S24, 44100.0, nbr_chn);
    kiv::mesk::SplFileHnd hnd;
    hnd.create_new(mgr, path.c_str(), desc, 0);
    for (long pos = 0; pos < total_frames; pos += block_frames) {
      hnd.write_block(block.data(), pos, std::min(block_frames, total_frames - pos));
    }
    hnd.close();
  }
  for (auto _ : state) {
    kiv::mesk::SplFileHnd hnd;
    if (hnd.open(mgr, path.c_str(), false) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    for (long pos = 0; pos < total_frames; pos += block_frames) {
      const long n = std::min(block_frames, total_frames - pos);
      if (hnd.read_block(block.data(), pos, n) != 0) {
        state.SkipWithError("read_block failed");
        break;
      }
    }
    benchmark::DoNotOptimize(block.data());
    hnd.close();
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * total_bytes);
}
BENCHMARK(BM_mesk_read_s24_stereo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_mesk_plain_read(benchmark::State &state) {
  const std::string path = bench_path("r.raw");
  std::vector<std::uint8_t> bytes(std::size_t(block_frames * frame_bytes), 0x5A);
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    for (long pos = 0; pos < total_frames; pos += block_frames) {
      const long n = std::min(block_frames, total_frames - pos);
      benchmark::DoNotOptimize(::write(fd, bytes.data(), std::size_t(n * frame_bytes)));
    }
    ::close(fd);
  }
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (long pos = 0; pos < total_frames; pos += block_frames) {
      const long n = std::min(block_frames, total_frames - pos);
      if (::read(fd, bytes.data(), std::size_t(n * frame_bytes)) != n * frame_bytes) {
        state.SkipWithError("read failed");
        break;
      }
    }
    benchmark::DoNotOptimize(bytes.data());
    ::close(fd);
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(state.iterations() * total_bytes);
}
BENCHMARK(BM_mesk_plain_read)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
