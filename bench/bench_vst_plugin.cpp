// processReplacing of the loaded test effect through its dispatcher entry,
// next to the effect's DSP processing the same buffers directly, at 64 and
// 512 frames. Both run interleaved in the same loop; the benchmark fails
// when the plug-in path costs more than 10 % over the DSP's own, or when the
// two outputs differ.

#include "QuietHost.h"
#include "TestEffect.h"

#include "test_support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

void BM_vst2_process_replacing_vs_dsp(benchmark::State &state) {
  const kiv::test::TempDir dir;
  kiv::test::ScopedEnv env_reg("KIV_REGISTRY_USER_ROOT", dir / "registry");
  kiv::test::ScopedEnv env_home("HOME", dir.path());
  kiv_test_effect::QuietHost host(KIV_NUDD_TEST_EFFECT);
  AEffect *effect_ptr = host.effect();
  host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host.dispatch(effMainsChanged, 0, 1);
  auto get_dsp = reinterpret_cast<KivTestEffectDsp>(host.find_symbol("kiv_test_effect_dsp"));
  auto dsp_run = reinterpret_cast<KivTestEffectDspRun>(host.find_symbol("kiv_test_effect_dsp_run"));
  void *dsp_ptr = get_dsp(effect_ptr);
  if (dsp_ptr == nullptr || dsp_run == nullptr) {
    state.SkipWithError("the effect exports no DSP");
    return;
  }
  const auto frames = static_cast<int>(state.range(0));
  std::vector<std::vector<float>> in(3, std::vector<float>(static_cast<size_t>(frames)));
  for (size_t c = 0; c < 3; ++c) {
    for (int i = 0; i < frames; ++i) {
      in[c][static_cast<size_t>(i)] = std::sin(0.003f * static_cast<float>((i + 1) * (c + 1)));
    }
  }
  std::vector<std::vector<float>> out_pi(2, std::vector<float>(static_cast<size_t>(frames)));
  std::vector<std::vector<float>> out_dsp(2, std::vector<float>(static_cast<size_t>(frames)));
  float *in_arr[3] = {in[0].data(), in[1].data(), in[2].data()};
  float *pi_arr[2] = {out_pi[0].data(), out_pi[1].data()};
  float *dsp_arr[2] = {out_dsp[0].data(), out_dsp[1].data()};
  effect_ptr->processReplacing(effect_ptr, in_arr, pi_arr, frames); // takes the first bank and tempo

  using Clock = std::chrono::steady_clock;
  constexpr int NBR_BLOCKS = 64;
  Clock::duration t_pi{};
  Clock::duration t_dsp{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int b = 0; b < NBR_BLOCKS; ++b) {
      effect_ptr->processReplacing(effect_ptr, in_arr, pi_arr, frames);
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    for (int b = 0; b < NBR_BLOCKS; ++b) {
      dsp_run(dsp_ptr, in_arr, dsp_arr, frames);
      benchmark::ClobberMemory();
    }
    const auto t2 = Clock::now();
    t_pi += t1 - t0;
    t_dsp += t2 - t1;
  }
  const double ratio = std::chrono::duration<double>(t_pi).count() / std::chrono::duration<double>(t_dsp).count();
  state.counters["plugin_over_dsp"] = ratio;
  const double nbr_blocks = static_cast<double>(state.iterations()) * NBR_BLOCKS;
  state.counters["plugin_ns_per_block"] = std::chrono::duration<double, std::nano>(t_pi).count() / nbr_blocks;
  state.counters["dsp_ns_per_block"] = std::chrono::duration<double, std::nano>(t_dsp).count() / nbr_blocks;
  state.SetItemsProcessed(state.iterations() * NBR_BLOCKS * frames);
  if (out_pi != out_dsp) {
    state.SkipWithError("the plug-in's output differs from the DSP's");
  } else if (ratio > 1.10) {
    char msg[160];
    std::snprintf(msg, sizeof(msg),
                  "processReplacing costs %.3f times the DSP's own processing (limit 1.10): %.1f ns against %.1f ns",
                  ratio, state.counters["plugin_ns_per_block"].value, state.counters["dsp_ns_per_block"].value);
    state.SkipWithError(msg);
  }
}
BENCHMARK(BM_vst2_process_replacing_vs_dsp)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
