// The 8-coefficient 2x decimator over 1024 output samples next to a scalar
// float version of the same all-pass cells, timed alternately in one
// benchmark (the vector form should be at least twice as fast); both are
// checked to give the same output before timing.

#include "pirl/Downsampler2xSse.h"
#include "pirl/PolyphaseIir2Designer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int NBR_COEFS = 8;
constexpr long NBR_OUT = 1024;

// The same cells one after another: even coefficients on the later sample
// of each pair, odd ones on the earlier, without the vector's pipeline delay.
class Downsampler2xScalar {
public:
  void set_coefs(const double coef_arr[NBR_COEFS]) {
    for (int i = 0; i < NBR_COEFS; ++i) {
      _coef[i] = float(coef_arr[i]);
    }
  }
  float process_sample(const float in_ptr[2]) {
    float spl_0 = in_ptr[1];
    float spl_1 = in_ptr[0];
    for (int i = 0; i < NBR_COEFS; i += 2) {
      const float tmp_0 = (spl_0 - _y[i]) * _coef[i] + _x[i];
      const float tmp_1 = (spl_1 - _y[i + 1]) * _coef[i + 1] + _x[i + 1];
      _x[i] = spl_0;
      _x[i + 1] = spl_1;
      _y[i] = tmp_0;
      _y[i + 1] = tmp_1;
      spl_0 = tmp_0;
      spl_1 = tmp_1;
    }
    return 0.5f * (spl_0 + spl_1);
  }
  void process_block(float out_ptr[], const float in_ptr[], long nbr_spl) {
    for (long pos = 0; pos < nbr_spl; ++pos) {
      out_ptr[pos] = process_sample(in_ptr + pos * 2);
    }
  }
  void clear_buffers() {
    for (int i = 0; i < NBR_COEFS; ++i) {
      _x[i] = 0;
      _y[i] = 0;
    }
  }

private:
  float _coef[NBR_COEFS] = {};
  float _x[NBR_COEFS] = {};
  float _y[NBR_COEFS] = {};
};

struct Rig {
  Rig() : in(NBR_OUT * 2 + 2), out(NBR_OUT + 1) {
    double coef[NBR_COEFS + 1];
    pirl::PolyphaseIir2Designer::compute_coefs(coef, 69, 0.01);
    sse.set_coefs(coef);
    scalar.set_coefs(coef);
    for (std::size_t i = 0; i < in.size(); ++i) {
      in[i] = float(std::sin(double(i) * 0.05));
    }
  }
  // The vector output is one sample late, and the two round alike.
  bool agree() {
    std::vector<float> a(NBR_OUT + 1);
    std::vector<float> b(NBR_OUT + 1);
    sse.process_block(a.data(), in.data(), NBR_OUT + 1);
    scalar.process_block(b.data(), in.data(), NBR_OUT);
    sse.clear_buffers();
    scalar.clear_buffers();
    for (long i = 0; i < NBR_OUT; ++i) {
      if (std::fabs(a[std::size_t(i + 1)] - b[std::size_t(i)]) > 1e-5f) {
        return false;
      }
    }
    return true;
  }
  pirl::Downsampler2xSse<NBR_COEFS> sse;
  Downsampler2xScalar scalar;
  std::vector<float> in;
  std::vector<float> out;
};

// Both forms alternately in one loop over the same input, NBR_BLOCKS calls
// a pass; each judged by its median pass, since the machine is shared.
void BM_pirl_decim2x_sse_vs_scalar(benchmark::State &state) {
  using Clock = std::chrono::steady_clock;
  constexpr int NBR_BLOCKS = 16;
  constexpr double MIN_SPEEDUP = 2.0;
  Rig rig;
  if (!rig.agree()) {
    state.SkipWithError("the vector and scalar decimators disagree");
    return;
  }
  std::vector<double> sse_ns;
  std::vector<double> scalar_ns;
  const auto pass = [&rig](auto &&run, std::vector<double> &arr) {
    const auto t0 = Clock::now();
    for (int i = 0; i < NBR_BLOCKS; ++i) {
      run();
      benchmark::DoNotOptimize(rig.out.data());
      benchmark::ClobberMemory();
    }
    arr.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / NBR_BLOCKS);
  };
  const auto run_sse = [&rig] { rig.sse.process_block(rig.out.data(), rig.in.data(), NBR_OUT); };
  const auto run_scalar = [&rig] { rig.scalar.process_block(rig.out.data(), rig.in.data(), NBR_OUT); };
  bool sse_first = true;
  for (auto _ : state) {
    if (sse_first) {
      pass(run_sse, sse_ns);
      pass(run_scalar, scalar_ns);
    } else {
      pass(run_scalar, scalar_ns);
      pass(run_sse, sse_ns);
    }
    sse_first = !sse_first;
  }
  const auto median = [](std::vector<double> &arr) {
    std::nth_element(arr.begin(), arr.begin() + std::ptrdiff_t(arr.size() / 2), arr.end());
    return arr[arr.size() / 2];
  };
  const double sse_med = median(sse_ns);
  const double scalar_med = median(scalar_ns);
  const double speedup = (sse_med > 0) ? scalar_med / sse_med : 0;
  state.counters["sse_ns_per_block"] = sse_med;
  state.counters["scalar_ns_per_block"] = scalar_med;
  state.counters["speedup"] = speedup;
  state.SetItemsProcessed(state.iterations() * 2 * NBR_BLOCKS * NBR_OUT);
  if (speedup < MIN_SPEEDUP) {
    static char msg[160];
    std::snprintf(msg, sizeof(msg), "the vector decimator is %.3f times as fast as the scalar one (aim %.1f): %.1f ns "
                  "against %.1f ns per block", speedup, MIN_SPEEDUP, sse_med, scalar_med);
    state.SkipWithError(msg);
  }
}
// A fixed count: the library's first one-iteration trial would judge the
// speed-up on a single pass.
BENCHMARK(BM_pirl_decim2x_sse_vs_scalar)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
