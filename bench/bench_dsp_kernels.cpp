// The SSE buffer kernels of the built-in processors at 1024 frames, each in
// the access form it is used with, next to its BasicMixingFpu kernel in the
// same run (no slower; the ramps at least twice as fast). Each pair is
// checked to give the same result before timing.

#include "kiv/dsp/BasicMixingFpu.h"
#include "kiv/dsp/BasicMixingSse.h"
#include "kiv/mem/AllocAlign.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using kiv::dsp::BasicMixingFpu;
using kiv::dsp::Vect128MemOpAlign;
using kiv::dsp::Vect128MemOpUnalign;
using AlUn = kiv::dsp::BasicMixingSse<Vect128MemOpAlign, Vect128MemOpUnalign>;
using UnAl = kiv::dsp::BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpAlign>;
using UnUn = kiv::dsp::BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpUnalign>;

constexpr int NBR_FRAMES = 1024;

// Four source buffers (wide enough for frames of four) and four
// destinations, all 16-byte aligned; unaligned sides are used one float in.
struct Bufs {
  static constexpr int STRIDE = NBR_FRAMES * 4 + 64;
  Bufs() : block(8 * STRIDE) {
    for (int k = 0; k < 8; ++k) {
      buf[k] = block.data() + k * STRIDE;
      for (int i = 0; i < STRIDE; ++i) {
        buf[k][i] = float(std::sin(double(i + k * 7) * 0.01)) * 0.5f;
      }
    }
  }
  float *src(int k) { return buf[k]; }
  float *dst(int k) { return buf[4 + k]; }
  std::vector<float, kiv::mem::AllocAlign<float, 64>> block;
  float *buf[8] = {};
};

using Kernel = std::function<void(Bufs &)>;

// Runs both on fresh buffers and compares the destinations.
bool agree(const Kernel &sse, const Kernel &fpu) {
  Bufs a;
  Bufs b;
  sse(a);
  fpu(b);
  for (std::size_t i = 0; i < a.block.size(); ++i) {
    // The scalar ramps step a float gain frame by frame and drift a little.
    if (std::fabs(a.block[i] - b.block[i]) > 1e-4f) {
      return false;
    }
  }
  return true;
}

void run(benchmark::State &state, const Kernel &timed, const Kernel &sse, const Kernel &fpu) {
  if (!agree(sse, fpu)) {
    state.SkipWithError("the SSE and FPU kernels disagree");
    return;
  }
  Bufs b;
  for (auto _ : state) {
    timed(b);
    benchmark::DoNotOptimize(b.block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * NBR_FRAMES);
}

#define KIV_BENCH_PAIR(name, sse_body, fpu_body)                                                                   \
  void BM_kernel_##name##_sse(benchmark::State &state) {                                                          \
    const Kernel sse = [](Bufs &b) { sse_body; };                                                                 \
    const Kernel fpu = [](Bufs &b) { fpu_body; };                                                                 \
    run(state, sse, sse, fpu);                                                                                    \
  }                                                                                                               \
  void BM_kernel_##name##_fpu(benchmark::State &state) {                                                          \
    const Kernel sse = [](Bufs &b) { sse_body; };                                                                 \
    const Kernel fpu = [](Bufs &b) { fpu_body; };                                                                 \
    run(state, fpu, sse, fpu);                                                                                    \
  }                                                                                                               \
  BENCHMARK(BM_kernel_##name##_sse);                                                                              \
  BENCHMARK(BM_kernel_##name##_fpu)

KIV_BENCH_PAIR(copy_2_1, AlUn::copy_2_1(b.dst(0), b.src(0) + 1, b.src(1) + 1, NBR_FRAMES),
               BasicMixingFpu::copy_2_1(b.dst(0), b.src(0) + 1, b.src(1) + 1, NBR_FRAMES));
KIV_BENCH_PAIR(copy_4i_1, UnAl::copy_4i_1(b.dst(0) + 1, b.src(0), NBR_FRAMES),
               BasicMixingFpu::copy_4i_1(b.dst(0) + 1, b.src(0), NBR_FRAMES));
KIV_BENCH_PAIR(mix_1_1_v, UnAl::mix_1_1_v(b.dst(0) + 1, b.src(0), NBR_FRAMES, 0.7f),
               BasicMixingFpu::mix_1_1_v(b.dst(0) + 1, b.src(0), NBR_FRAMES, 0.7f));
KIV_BENCH_PAIR(mix_1_1_vlr, UnAl::mix_1_1_vlr(b.dst(0) + 1, b.src(0), NBR_FRAMES, 0.2f, 0.9f),
               BasicMixingFpu::mix_1_1_vlr(b.dst(0) + 1, b.src(0), NBR_FRAMES, 0.2f, 0.9f));
KIV_BENCH_PAIR(scale_1_v, UnUn::scale_1_v(b.dst(0) + 1, NBR_FRAMES, 0.999f),
               BasicMixingFpu::scale_1_v(b.dst(0) + 1, NBR_FRAMES, 0.999f));
KIV_BENCH_PAIR(scale_1_vlr, UnUn::scale_1_vlr(b.dst(0) + 1, NBR_FRAMES, 1.001f, 0.999f),
               BasicMixingFpu::scale_1_vlr(b.dst(0) + 1, NBR_FRAMES, 1.001f, 0.999f));
KIV_BENCH_PAIR(copy_4_4i, AlUn::copy_4_4i(b.dst(0), b.src(0) + 1, b.src(1) + 1, b.src(2) + 1, b.src(3) + 1, NBR_FRAMES),
               BasicMixingFpu::copy_4_4i(b.dst(0), b.src(0) + 1, b.src(1) + 1, b.src(2) + 1, b.src(3) + 1,
                                         NBR_FRAMES));
KIV_BENCH_PAIR(copy_4i_4, UnAl::copy_4i_4(b.dst(0) + 1, b.dst(1) + 1, b.dst(2) + 1, b.dst(3) + 1, b.src(0), NBR_FRAMES),
               BasicMixingFpu::copy_4i_4(b.dst(0) + 1, b.dst(1) + 1, b.dst(2) + 1, b.dst(3) + 1, b.src(0),
                                         NBR_FRAMES));

} // namespace
