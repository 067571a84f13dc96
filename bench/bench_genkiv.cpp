// Built-in processors next to their bare peers, each pair timed in one
// benchmark over 512 stereo frames: the equaliser with four active bands
// next to a copy of its own four BiquadPackSse stages driven directly (aim:
// within 1.2x), and the mixer strip at unity next to memcpy of the same
// frames (aim: within 2x). Both sides run alternately in the same loop over
// the same buffers, each judged by its median pass, since the machine is
// shared; each pair checks that both sides give the same samples.

#include "kiv/dsp/BasicMixing.h"
#include "kiv/dsp/BiquadPackSse.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/tessor/genlib/mixst/MixstDsp.h"
#include "kiv/tessor/genlib/peq/PEqDsp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using kiv::tessor::genlib::mixst::MixstDsp;
using kiv::tessor::genlib::peq::PEqDsp;
using Clock = std::chrono::steady_clock;

constexpr int NBR_FRAMES = 512;
// Calls per side and pass: long enough to time, short enough that an
// interruption spoils few passes.
constexpr int NBR_BLOCKS = 32;
constexpr double PEQ_MAX_RATIO = 1.2;
constexpr double MIXST_MAX_RATIO = 2.0;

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
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
  const float *in_ptr[2] = {};
  float *out_ptr[2] = {};
};

double median(std::vector<double> &arr) {
  std::nth_element(arr.begin(), arr.begin() + std::ptrdiff_t(arr.size() / 2), arr.end());
  return arr[arr.size() / 2];
}

// Runs a and b NBR_BLOCKS times each per benchmark iteration, alternating
// which goes first; ns per call of each side's median pass.
template <class A, class B>
void time_pair(benchmark::State &state, A &&run_a, B &&run_b, double &a_ns, double &b_ns) {
  std::vector<double> a_arr;
  std::vector<double> b_arr;
  const auto pass = [](auto &run, std::vector<double> &arr) {
    const auto t0 = Clock::now();
    for (int i = 0; i < NBR_BLOCKS; ++i) {
      run();
      benchmark::ClobberMemory();
    }
    arr.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / NBR_BLOCKS);
  };
  bool a_first = true;
  for (auto _ : state) {
    if (a_first) {
      pass(run_a, a_arr);
      pass(run_b, b_arr);
    } else {
      pass(run_b, b_arr);
      pass(run_a, a_arr);
    }
    a_first = !a_first;
  }
  a_ns = a_arr.empty() ? 0 : median(a_arr);
  b_ns = b_arr.empty() ? 0 : median(b_arr);
}

void report(benchmark::State &state, const char *a_name, const char *b_name, double a_ns, double b_ns,
            double max_ratio) {
  const double ratio = (b_ns > 0) ? a_ns / b_ns : 0;
  state.counters["ratio"] = ratio;
  state.counters[std::string(a_name) + "_ns_per_block"] = a_ns;
  state.counters[std::string(b_name) + "_ns_per_block"] = b_ns;
  state.SetItemsProcessed(state.iterations() * NBR_BLOCKS * NBR_FRAMES);
  if (ratio > max_ratio) {
    static char msg[200];
    std::snprintf(msg, sizeof(msg), "%s costs %.3f times %s (limit %.2f): %.1f ns against %.1f ns per block", a_name,
                  ratio, b_name, max_ratio, a_ns, b_ns);
    state.SkipWithError(msg);
  }
}

void BM_peq_four_bands_vs_biquad_pack(benchmark::State &state) {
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
  // The peer: the equaliser's own stages, same coefficients, same layout
  // and memory, driven directly.
  auto pack = dsp.use_biquad_pack();
  std::vector<std::vector<float>> out_eq(2, std::vector<float>(NBR_FRAMES));
  std::vector<std::vector<float>> out_pack(2, std::vector<float>(NBR_FRAMES));
  float *eq_ptr[2] = {out_eq[0].data(), out_eq[1].data()};
  float *pack_ptr[2] = {out_pack[0].data(), out_pack[1].data()};

  double eq_ns = 0;
  double pack_ns = 0;
  time_pair(
      state, [&] { dsp.process_block(true, s.out_ptr, s.in_ptr, 0, NBR_FRAMES); },
      [&] { pack.process_block(s.out_ptr, s.in_ptr, 0, NBR_FRAMES); }, eq_ns, pack_ns);
  // Both ran as many blocks from the same state: the next ones agree.
  dsp.process_block(true, eq_ptr, s.in_ptr, 0, NBR_FRAMES);
  pack.process_block(pack_ptr, s.in_ptr, 0, NBR_FRAMES);
  if (out_eq != out_pack) {
    state.SkipWithError("the equaliser's samples differ from its stages driven directly");
    return;
  }
  if (out_eq == s.in) {
    state.SkipWithError("the four bands left the signal unchanged");
    return;
  }
  report(state, "peq", "pack", eq_ns, pack_ns, PEQ_MAX_RATIO);
}
// A fixed count: the library's first one-iteration trial would judge the
// ratio on a single pass.
BENCHMARK(BM_peq_four_bands_vs_biquad_pack)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_mixst_unity_vs_memcpy(benchmark::State &state) {
  Stereo s;
  MixstDsp dsp;
  dsp.set_sample_freq(48000);
  dsp.set_nbr_pin(1);
  dsp.clear_buffers();
  kiv::smev::PluginDsp::PinData pin_in{const_cast<float **>(s.in_ptr), 0};
  kiv::smev::PluginDsp::PinData pin_out{s.out_ptr, 0};

  double mixst_ns = 0;
  double memcpy_ns = 0;
  time_pair(
      state, [&] { dsp.process_block(true, &pin_out, &pin_in, 0, NBR_FRAMES); },
      [&] {
        for (int chn = 0; chn < 2; ++chn) {
          std::memcpy(s.out_ptr[chn], s.in_ptr[chn], NBR_FRAMES * sizeof(float));
        }
      },
      mixst_ns, memcpy_ns);
  std::fill(s.out[0].begin(), s.out[0].end(), 1.0f);
  std::fill(s.out[1].begin(), s.out[1].end(), 1.0f);
  dsp.process_block(true, &pin_out, &pin_in, 0, NBR_FRAMES);
  if (s.out != s.in) {
    state.SkipWithError("unity is not a copy");
    return;
  }
  report(state, "mixst", "memcpy", mixst_ns, memcpy_ns, MIXST_MAX_RATIO);
}
BENCHMARK(BM_mixst_unity_vs_memcpy)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
