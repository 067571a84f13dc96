// The 8-coefficient 2x decimator over 1024 output samples next to a scalar
// float version of the same all-pass cells in the same run (the vector form
// should be at least twice as fast); both are checked to give the same
// output before timing.

#include "pirl/Downsampler2xSse.h"
#include "pirl/PolyphaseIir2Designer.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

void BM_pirl_decim2x_sse(benchmark::State &state) {
  Rig rig;
  if (!rig.agree()) {
    state.SkipWithError("the vector and scalar decimators disagree");
    return;
  }
  for (auto _ : state) {
    rig.sse.process_block(rig.out.data(), rig.in.data(), NBR_OUT);
    benchmark::DoNotOptimize(rig.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * NBR_OUT);
}

void BM_pirl_decim2x_scalar(benchmark::State &state) {
  Rig rig;
  if (!rig.agree()) {
    state.SkipWithError("the vector and scalar decimators disagree");
    return;
  }
  for (auto _ : state) {
    rig.scalar.process_block(rig.out.data(), rig.in.data(), NBR_OUT);
    benchmark::DoNotOptimize(rig.out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * NBR_OUT);
}

BENCHMARK(BM_pirl_decim2x_sse);
BENCHMARK(BM_pirl_decim2x_scalar);

} // namespace
