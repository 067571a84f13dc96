// Peak computation over 10 minutes of stereo at 44100 Hz, beside a plain
// min/max loop over the same blocks. Run by hand.

#include "kiv/tessor/model/MinMax.h"
#include "kiv/tessor/client/pace/SamplePeak.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using kiv::tessor::model::MinMax;
using kiv::tessor::client::pace::SamplePeak;

constexpr unsigned int NBR_CHN = 2;
constexpr unsigned int NBR_FRAMES = 44100u * 600u;
constexpr unsigned int BLOCK = 256;
constexpr unsigned int NBR_BLOCKS = (NBR_FRAMES + BLOCK - 1) / BLOCK;

const std::vector<float> &ten_minutes() {
  static const std::vector<float> frames = [] {
    std::vector<float> v(std::size_t(NBR_FRAMES) * NBR_CHN);
    std::uint32_t state = 1;
    for (std::size_t i = 0; i < v.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      const float noise = float(int32_t(state)) * (0.25f / 2147483648.0f);
      v[i] = 0.7f * std::sin(float(i % 4410) * 0.01425f) + noise;
    }
    return v;
  }();
  return frames;
}

void BM_peaks_process_samples(benchmark::State &state) {
  const std::vector<float> &frames = ten_minutes();
  std::vector<MinMax> out(std::size_t(NBR_BLOCKS) * NBR_CHN);
  for (auto _ : state) {
    SamplePeak::process_samples(out.data(), NBR_CHN, frames.data(), NBR_FRAMES);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frames.size() * sizeof(float)));
}
BENCHMARK(BM_peaks_process_samples)->Unit(benchmark::kMillisecond);

// The same blocks and channels with std::min/std::max and one rounding per
// value.
void BM_peaks_plain_min_max_loop(benchmark::State &state) {
  const std::vector<float> &frames = ten_minutes();
  std::vector<MinMax> out(std::size_t(NBR_BLOCKS) * NBR_CHN);
  for (auto _ : state) {
    MinMax *out_ptr = out.data();
    for (unsigned int pos = 0; pos < NBR_FRAMES; pos += BLOCK) {
      const unsigned int end = std::min(pos + BLOCK, NBR_FRAMES);
      for (unsigned int ch = 0; ch < NBR_CHN; ++ch) {
        float mn = 0;
        float mx = 0;
        for (unsigned int f = pos; f < end; ++f) {
          const float s = frames[std::size_t(f) * NBR_CHN + ch];
          mn = std::min(mn, s);
          mx = std::max(mx, s);
        }
        out_ptr->_min = static_cast<std::int8_t>(std::lrint(std::clamp(mn * 127.0f, -128.0f, 127.0f)));
        out_ptr->_max = static_cast<std::int8_t>(std::lrint(std::clamp(mx * 127.0f, -128.0f, 127.0f)));
        ++out_ptr;
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frames.size() * sizeof(float)));
}
BENCHMARK(BM_peaks_plain_min_max_loop)->Unit(benchmark::kMillisecond);

} // namespace
