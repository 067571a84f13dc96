// processReplacing of the loaded test effect through its dispatcher entry,
// next to the effect's DSP processing the same buffers directly, at 64 and
// 512 frames. Both run interleaved in the same loop; the benchmark fails
// when the plug-in path costs more than 10 % over the DSP's own, or when the
// two outputs differ. Each side's figure is the median of its passes.

#include "QuietHost.h"
#include "TestEffect.h"

#include "test_support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
  // Both paths write the same buffers while timed, so neither gains from
  // where its buffers happen to lie next to the inputs.
  std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(frames)));
  float *out_arr[2] = {out[0].data(), out[1].data()};
  effect_ptr->processReplacing(effect_ptr, in_arr, pi_arr, frames); // takes the first bank and tempo

  using Clock = std::chrono::steady_clock;
  constexpr int NBR_BLOCKS = 64;
  // The machine is shared: a pass that another process interrupts says
  // nothing about either path, so each side is judged by its median pass.
  std::vector<double> pi_ns_arr;
  std::vector<double> dsp_ns_arr;
  pi_ns_arr.reserve(1 << 18);
  dsp_ns_arr.reserve(1 << 18);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int b = 0; b < NBR_BLOCKS; ++b) {
      effect_ptr->processReplacing(effect_ptr, in_arr, out_arr, frames);
      benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    for (int b = 0; b < NBR_BLOCKS; ++b) {
      dsp_run(dsp_ptr, in_arr, out_arr, frames);
      benchmark::ClobberMemory();
    }
    const auto t2 = Clock::now();
    if (pi_ns_arr.size() < pi_ns_arr.capacity()) {
      pi_ns_arr.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / NBR_BLOCKS);
      dsp_ns_arr.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / NBR_BLOCKS);
    }
  }
  effect_ptr->processReplacing(effect_ptr, in_arr, pi_arr, frames);
  dsp_run(dsp_ptr, in_arr, dsp_arr, frames);
  const auto median = [](std::vector<double> &arr) {
    std::nth_element(arr.begin(), arr.begin() + static_cast<std::ptrdiff_t>(arr.size() / 2), arr.end());
    return arr[arr.size() / 2];
  };
  const double pi_ns = median(pi_ns_arr);
  const double dsp_ns = median(dsp_ns_arr);
  const double ratio = pi_ns / dsp_ns;
  state.counters["plugin_over_dsp"] = ratio;
  state.counters["plugin_ns_per_block"] = pi_ns;
  state.counters["dsp_ns_per_block"] = dsp_ns;
  state.SetItemsProcessed(state.iterations() * NBR_BLOCKS * frames);
  if (out_pi != out_dsp) {
    state.SkipWithError("the plug-in's output differs from the DSP's");
  } else if (ratio > 1.10) {
    char msg[160];
    std::snprintf(msg, sizeof(msg),
                  "processReplacing costs %.3f times the DSP's own processing (limit 1.10): %.1f ns against %.1f ns",
                  ratio, pi_ns, dsp_ns);
    state.SkipWithError(msg);
  }
}
BENCHMARK(BM_vst2_process_replacing_vs_dsp)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
