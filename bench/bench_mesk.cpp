// 100 MB of 24-bit stereo written and read through the sample-file manager,
// beside plain write and read of the same bytes: the same WAV file (its
// header, then its data in blocks of the same size), the plain side doing
// nothing but write() or read().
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
constexpr long block_bytes = block_frames * frame_bytes;
constexpr long header_bytes = 44;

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

int write_wav(kiv::mesk::SplFileMgr &mgr, const std::string &path, const std::vector<float> &block) {
  kiv::mesk::SplFileFmtDesc desc;
  desc.set_data(kiv::mesk::SplFileFmt_WAV, kiv::mesk::SplFileBitFmt_S24, 44100.0, nbr_chn);
  kiv::mesk::SplFileHnd hnd;
  int ret = hnd.create_new(mgr, path.c_str(), desc, 0);
  for (long pos = 0; pos < total_frames && ret == 0; pos += block_frames) {
    ret = hnd.write_block(block.data(), pos, std::min(block_frames, total_frames - pos));
  }
  hnd.close();
  return ret;
}

// A byte buffer placed so that its address and the file offset it is read
// from or written to agree modulo 64: the kernel's copy is at its fastest
// then, so the plain side gets its best case.
class PlainBuf {
public:
  PlainBuf() : _storage(std::size_t(block_bytes + 128)) {
    const auto addr = reinterpret_cast<std::uintptr_t>(_storage.data());
    _ptr = _storage.data() + ((header_bytes - long(addr % 64)) % 64 + 64) % 64;
  }
  std::uint8_t *data() { return _ptr; }

private:
  std::vector<std::uint8_t> _storage;
  std::uint8_t *_ptr = nullptr;
};

// The file both read benchmarks read: written once through the manager,
// removed at exit.
struct SharedWav {
  SharedWav() : path(bench_path("r.wav")) {
    kiv::sys::Mutex mutex;
    kiv::mesk::SplFileMgr mgr(mutex);
    ok_flag = (write_wav(mgr, path, make_block()) == 0);
  }
  ~SharedWav() { ::unlink(path.c_str()); }
  SharedWav(const SharedWav &) = delete;
  SharedWav &operator=(const SharedWav &) = delete;
  std::string path;
  bool ok_flag = false;
};

const SharedWav &use_shared_wav() {
  static const SharedWav wav;
  return wav;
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
  const std::string path = bench_path("w.wav");
  // The bytes the manager writes: its file's header and first block.
  PlainBuf header;
  PlainBuf bytes;
  {
    kiv::sys::Mutex mutex;
    kiv::mesk::SplFileMgr mgr(mutex);
    const int fd = (write_wav(mgr, path, make_block()) == 0) ? ::open(path.c_str(), O_RDONLY) : -1;
    if (fd < 0 || ::read(fd, header.data(), header_bytes) != header_bytes ||
        ::read(fd, bytes.data(), block_bytes) != block_bytes) {
      state.SkipWithError("reference file");
    }
    ::close(fd);
  }
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (::write(fd, header.data(), header_bytes) != header_bytes) {
      state.SkipWithError("write failed");
    }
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
  const SharedWav &wav = use_shared_wav();
  if (!wav.ok_flag) {
    state.SkipWithError("reference file");
  }
  kiv::sys::Mutex mutex;
  kiv::mesk::SplFileMgr mgr(mutex);
  std::vector<float> block = make_block();
  for (auto _ : state) {
    kiv::mesk::SplFileHnd hnd;
    if (hnd.open(mgr, wav.path.c_str(), false) != 0) {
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
  state.SetBytesProcessed(state.iterations() * total_bytes);
}
BENCHMARK(BM_mesk_read_s24_stereo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_mesk_plain_read(benchmark::State &state) {
  const SharedWav &wav = use_shared_wav();
  if (!wav.ok_flag) {
    state.SkipWithError("reference file");
  }
  PlainBuf bytes;
  for (auto _ : state) {
    const int fd = ::open(wav.path.c_str(), O_RDONLY);
    if (::lseek(fd, header_bytes, SEEK_SET) != header_bytes) {
      state.SkipWithError("seek failed");
    }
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
  state.SetBytesProcessed(state.iterations() * total_bytes);
}
BENCHMARK(BM_mesk_plain_read)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
