// A biquad pack of 8 channels × 4 stages over 512 frames next to the same
// sections run one after another through scalar Biquad in the same run (the
// pack should be at least twice as fast); both are checked to give the same
// output before timing.

#include "kiv/dsp/Biquad.h"
#include "kiv/dsp/BiquadPackSse.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int NBR_CHN = 8;
constexpr int NBR_STAGES = 4;
constexpr long NBR_SPL = 512;

using Pack = kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;

void make_coefs(int stage, int chn, float b[3], float a[3]) {
  const double r = 0.6 + 0.08 * stage;
  const double c = std::cos(0.2 + 0.3 * stage + 0.01 * chn);
  b[0] = 0.2f;
  b[1] = 0.3f;
  b[2] = 0.2f;
  a[0] = 1;
  a[1] = float(-2 * r * c);
  a[2] = float(r * r);
}

struct Rig {
  Rig() : src(NBR_CHN, std::vector<float>(NBR_SPL)), dst(NBR_CHN, std::vector<float>(NBR_SPL)),
          biq(NBR_CHN * NBR_STAGES) {
    pack.set_config(NBR_STAGES, NBR_CHN);
    for (int chn = 0; chn < NBR_CHN; ++chn) {
      for (long i = 0; i < NBR_SPL; ++i) {
        src[std::size_t(chn)][std::size_t(i)] = float(std::sin(double(i) * 0.07 + chn));
      }
      src_ptr[chn] = src[std::size_t(chn)].data();
      dst_ptr[chn] = dst[std::size_t(chn)].data();
      for (int s = 0; s < NBR_STAGES; ++s) {
        float b[3];
        float a[3];
        make_coefs(s, chn, b, a);
        pack.set_biquad(s, chn, b, a, false);
        biq[std::size_t(chn * NBR_STAGES + s)].set_z_eq(b, a);
      }
    }
  }
  void run_pack() { pack.process_block(dst_ptr, src_ptr, 0, NBR_SPL); }
  void run_scalar() {
    for (int chn = 0; chn < NBR_CHN; ++chn) {
      biq[std::size_t(chn * NBR_STAGES)].process_block(dst_ptr[chn], src_ptr[chn], NBR_SPL);
      for (int s = 1; s < NBR_STAGES; ++s) {
        biq[std::size_t(chn * NBR_STAGES + s)].process_block(dst_ptr[chn], dst_ptr[chn], NBR_SPL);
      }
    }
  }
  bool agree() {
    run_pack();
    const auto from_pack = dst;
    run_scalar();
    pack.clear_buffers();
    for (auto &bq : biq) {
      bq.clear_buffers();
    }
    for (int chn = 0; chn < NBR_CHN; ++chn) {
      for (long i = 0; i < NBR_SPL; ++i) {
        if (std::fabs(from_pack[std::size_t(chn)][std::size_t(i)] - dst[std::size_t(chn)][std::size_t(i)]) > 1e-5f) {
          return false;
        }
      }
    }
    return true;
  }

  Pack pack;
  std::vector<std::vector<float>> src;
  std::vector<std::vector<float>> dst;
  std::vector<kiv::dsp::Biquad> biq;
  const float *src_ptr[NBR_CHN] = {};
  float *dst_ptr[NBR_CHN] = {};
};

void BM_biquad_pack_8x4(benchmark::State &state) {
  Rig rig;
  if (!rig.agree()) {
    state.SkipWithError("the pack and the scalar biquads disagree");
    return;
  }
  for (auto _ : state) {
    rig.run_pack();
    benchmark::DoNotOptimize(rig.dst_ptr[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * NBR_SPL);
}

void BM_biquad_scalar_8x4(benchmark::State &state) {
  Rig rig;
  if (!rig.agree()) {
    state.SkipWithError("the pack and the scalar biquads disagree");
    return;
  }
  for (auto _ : state) {
    rig.run_scalar();
    benchmark::DoNotOptimize(rig.dst_ptr[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * NBR_SPL);
}

BENCHMARK(BM_biquad_pack_8x4);
BENCHMARK(BM_biquad_scalar_8x4);

} // namespace
