// Built-in processors next to their bare peers in the same run, over 512
// stereo frames: the equaliser with four active bands next to the same
// four BiquadPackSse stages driven directly (aim: within 1.2x), and the
// mixer strip at unity next to memcpy of the same frames (aim: within 2x).
// Each checks what it produced before it reports.

#include "kiv/dsp/BasicMixing.h"
#include "kiv/dsp/BiquadPackSse.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/tessor/genlib/mixst/MixstDsp.h"
#include "kiv/tessor/genlib/peq/PEqDsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kiv::tessor::genlib::mixst::MixstDsp;
using kiv::tessor::genlib::peq::PEqDsp;

constexpr int NBR_FRAMES = 512;

struct Stereo {
  Stereo() : in(2, std::vector<float>(NBR_FRAMES)), out(2, std::vector<float>(NBR_FRAMES, 0.0f)) {
    kiv::dsp::BasicMixing::setup();
    for (int chn = 0; chn < 2; ++chn) {
      for (int pos = 0; pos < NBR_FRAMES; ++pos) {
        in[std::size_t(chn)][std::size_t(pos)] = float((pos * 7 + chn) % 97) * 0.01f - 0.5f;
      }
      in_ptr[chn] = in[std::size_t(chn)].data();
      out_ptr[chn] = out[std::size_t(chn)].data();
    }
  }
  bool finite() const {
    for (const auto &buf : out) {
      for (const float v : buf) {
        if (!std::isfinite(v)) {
          return false;
        }
      }
    }
    return true;
  }
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
  const float *in_ptr[2] = {};
  float *out_ptr[2] = {};
};

void BM_PEqFourBands(benchmark::State &state) {
  Stereo s;
  PEqDsp dsp;
  dsp.set_sample_freq(48000);
  dsp.set_nbr_chn(2);
  for (int band = 0; band < PEqDsp::NBR_BANDS; ++band) {
    dsp.use_param_val_list().use_param(PEqDsp::compute_param_base(band) + PEqDsp::ParamBand_GAIN).start_ramp(0.7, 0.7, 0);
  }
  dsp.clear_buffers();
  if (dsp.get_nbr_stages() != 4) {
    state.SkipWithError("four stages expected");
    return;
  }
  for (auto _ : state) {
    dsp.process_block(true, s.out_ptr, s.in_ptr, 0, NBR_FRAMES);
    benchmark::DoNotOptimize(s.out[0].data());
  }
  if (!s.finite()) {
    state.SkipWithError("non-finite output");
  }
}
BENCHMARK(BM_PEqFourBands);

void BM_BiquadPackFourStages(benchmark::State &state) {
  Stereo s;
  kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign> pack;
  pack.set_config(4, 2);
  const float b[3] = {1.01f, -1.9f, 0.9f};
  const float a[3] = {1, -1.89f, 0.9f};
  for (int stage = 0; stage < 4; ++stage) {
    for (int chn = 0; chn < 2; ++chn) {
      pack.set_biquad(stage, chn, b, a, false);
    }
  }
  for (auto _ : state) {
    pack.process_block(s.out_ptr, s.in_ptr, 0, NBR_FRAMES);
    benchmark::DoNotOptimize(s.out[0].data());
  }
  if (!s.finite()) {
    state.SkipWithError("non-finite output");
  }
}
BENCHMARK(BM_BiquadPackFourStages);

void BM_MixstUnity(benchmark::State &state) {
  Stereo s;
  MixstDsp dsp;
  dsp.set_sample_freq(48000);
  dsp.set_nbr_pin(1);
  dsp.clear_buffers();
  kiv::smev::PluginDsp::PinData pin_in{const_cast<float **>(s.in_ptr), 0};
  kiv::smev::PluginDsp::PinData pin_out{s.out_ptr, 0};
  for (auto _ : state) {
    dsp.process_block(true, &pin_out, &pin_in, 0, NBR_FRAMES);
    benchmark::DoNotOptimize(s.out[0].data());
  }
  for (int chn = 0; chn < 2; ++chn) {
    if (std::memcmp(s.in[std::size_t(chn)].data(), s.out[std::size_t(chn)].data(), NBR_FRAMES * sizeof(float)) != 0) {
      state.SkipWithError("unity is not a copy");
    }
  }
}
BENCHMARK(BM_MixstUnity);

void BM_MemcpyStereo(benchmark::State &state) {
  Stereo s;
  for (auto _ : state) {
    for (int chn = 0; chn < 2; ++chn) {
      std::memcpy(s.out_ptr[chn], s.in_ptr[chn], NBR_FRAMES * sizeof(float));
    }
    benchmark::DoNotOptimize(s.out[0].data());
  }
}
BENCHMARK(BM_MemcpyStereo);

} // namespace
