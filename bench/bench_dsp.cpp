// The buffer-operation table at 64, 512 and 2048 frames, each next to the
// plain loop (or memcpy/memset) that does the same work in this file.

#include "kiv/dsp/BasicMixing.h"
#include "kiv/dsp/StereoLevel.h"
#include "kiv/mem/AllocAlign.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using kiv::dsp::BasicMixing;

// Every buffer in one 64-byte-aligned block, a fixed distance apart (not a
// multiple of 4 KiB), so that a kernel and its loop see the same layout
// whatever the heap did before.
struct DspBufs {
  explicit DspBufs(int nbr_spl) : block(4 * stride(nbr_spl)) {
    BasicMixing::setup();
    src_1 = block.data();
    src_2 = src_1 + stride(nbr_spl);
    dst_1 = src_2 + stride(nbr_spl);
    dst_2 = dst_1 + stride(nbr_spl);
    for (int pos = 0; pos < nbr_spl * 2; ++pos) {
      src_1[pos] = float(pos % 97) * 0.01f;
      src_2[pos] = float(pos % 89) * -0.01f;
      dst_1[pos] = 0.125f;
      dst_2[pos] = 1.0f;
    }
  }

  // Room for an interleaved pair per frame, and 1 KiB more.
  static int stride(int nbr_spl) { return nbr_spl * 2 + 256; }

  std::vector<float, kiv::mem::AllocAlign<float, 64>> block;
  float *src_1 = nullptr;
  float *src_2 = nullptr;
  float *dst_1 = nullptr;
  float *dst_2 = nullptr;
};

template <class F>
void run(benchmark::State &state, F f) {
  const int n = int(state.range(0));
  DspBufs b(n);
  for (auto _ : state) {
    f(b, n);
    benchmark::DoNotOptimize(b.dst_1);
    benchmark::DoNotOptimize(b.dst_2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

#define KIV_DSP_BENCH(NAME, BODY)                                                                                      \
  void BM_dsp_##NAME(benchmark::State &state) { run(state, [](DspBufs & b, int n) BODY); }                             \
  BENCHMARK(BM_dsp_##NAME)->Arg(64)->Arg(512)->Arg(2048)

// Copy
KIV_DSP_BENCH(copy_1_1, { BasicMixing::copy_1_1(b.dst_1, b.src_1, n); });
KIV_DSP_BENCH(copy_memcpy, { std::memcpy(b.dst_1, b.src_1, sizeof(float) * n); });
KIV_DSP_BENCH(copy_1_1_v, { BasicMixing::copy_1_1_v(b.dst_1, b.src_1, n, 0.7f); });
KIV_DSP_BENCH(copy_1_1_v_loop, {
  float *d = b.dst_1;
  const float *s = b.src_1;
  for (int i = 0; i < n; ++i) {
    d[i] = 0.7f * s[i];
  }
});

// Clear
KIV_DSP_BENCH(clear, { BasicMixing::clear(b.dst_1, n); });
KIV_DSP_BENCH(clear_memset, { std::memset(b.dst_1, 0, sizeof(float) * n); });

// Mix
KIV_DSP_BENCH(mix_1_1, { BasicMixing::mix_1_1(b.dst_1, b.src_1, n); });
KIV_DSP_BENCH(mix_1_1_loop, {
  float *d = b.dst_1;
  const float *s = b.src_1;
  for (int i = 0; i < n; ++i) {
    d[i] += s[i];
  }
});
KIV_DSP_BENCH(mix_2_2_v, { BasicMixing::mix_2_2_v(b.dst_1, b.dst_2, b.src_1, b.src_2, n, 0.7f); });
KIV_DSP_BENCH(mix_2_2_v_loop, {
  float *d_1 = b.dst_1;
  float *d_2 = b.dst_2;
  const float *s_1 = b.src_1;
  const float *s_2 = b.src_2;
  for (int i = 0; i < n; ++i) {
    d_1[i] += 0.7f * s_1[i];
    d_2[i] += 0.7f * s_2[i];
  }
});

// Scale (by -1: repeated over millions of iterations, a gain below 1 would
// end in denormals and time those instead)
KIV_DSP_BENCH(scale_1_v, { BasicMixing::scale_1_v(b.dst_1, n, -1.0f); });
KIV_DSP_BENCH(scale_1_v_loop, {
  float *d = b.dst_1;
  for (int i = 0; i < n; ++i) {
    d[i] *= -1.0f;
  }
});

// Gain ramp
KIV_DSP_BENCH(mix_1_1_vlr, { BasicMixing::mix_1_1_vlr(b.dst_1, b.src_1, n, 0.2f, 0.8f); });
KIV_DSP_BENCH(mix_1_1_vlr_loop, {
  float *d = b.dst_1;
  const float *s = b.src_1;
  const float step = 0.6f / float(n);
  float g = 0.2f;
  for (int i = 0; i < n; ++i) {
    d[i] += g * s[i];
    g += step;
  }
});

// Interleave and de-interleave
KIV_DSP_BENCH(copy_2_2i, { BasicMixing::copy_2_2i(b.dst_1, b.src_1, b.src_2, n); });
KIV_DSP_BENCH(copy_2_2i_loop, {
  float *d = b.dst_1;
  const float *s_1 = b.src_1;
  const float *s_2 = b.src_2;
  for (int i = 0; i < n; ++i) {
    d[2 * i] = s_1[i];
    d[2 * i + 1] = s_2[i];
  }
});
KIV_DSP_BENCH(copy_2i_2, { BasicMixing::copy_2i_2(b.dst_1, b.dst_2, b.src_1, n); });
KIV_DSP_BENCH(copy_2i_2_loop, {
  float *d_1 = b.dst_1;
  float *d_2 = b.dst_2;
  const float *s = b.src_1;
  for (int i = 0; i < n; ++i) {
    d_1[i] = s[2 * i];
    d_2[i] = s[2 * i + 1];
  }
});

// Matrix
KIV_DSP_BENCH(copy_mat_2_2_v, {
  BasicMixing::copy_mat_2_2_v(b.dst_1, b.dst_2, b.src_1, b.src_2, n, kiv::dsp::StereoLevel(0.9f, 0.1f, 0.2f, 0.8f));
});
KIV_DSP_BENCH(copy_mat_2_2_v_loop, {
  float *d_l = b.dst_1;
  float *d_r = b.dst_2;
  const float *s_l = b.src_1;
  const float *s_r = b.src_2;
  for (int i = 0; i < n; ++i) {
    d_l[i] = 0.9f * s_l[i] + 0.2f * s_r[i];
    d_r[i] = 0.1f * s_l[i] + 0.8f * s_r[i];
  }
});

#undef KIV_DSP_BENCH

} // namespace
