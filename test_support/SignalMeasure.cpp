#include "test_support/SignalMeasure.h"

#include <cmath>
#include <numbers>

namespace kiv::test {

std::vector<float> make_sine(double freq, double fs, std::size_t n, double amp, double phase) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = float(amp * std::sin(2 * std::numbers::pi * freq * double(i) / fs + phase));
  }
  return v;
}

double measure_amp(const std::vector<float> &buf, double freq, double fs, std::size_t beg, std::size_t end) {
  double re = 0;
  double im = 0;
  const double w = 2 * std::numbers::pi * freq / fs;
  for (std::size_t i = beg; i < end; ++i) {
    re += double(buf[i]) * std::cos(w * double(i));
    im += double(buf[i]) * std::sin(w * double(i));
  }
  return 2 * std::sqrt(re * re + im * im) / double(end - beg);
}

double measure_gain_db(const std::vector<float> &in, const std::vector<float> &out, double freq, double fs,
                       std::size_t beg, std::size_t end) {
  return 20 * std::log10(measure_amp(out, freq, fs, beg, end) / measure_amp(in, freq, fs, beg, end));
}

long find_delay(const std::vector<float> &in, const std::vector<float> &out, long max_lag) {
  long best = 0;
  double best_val = -1e300;
  for (long lag = 0; lag <= max_lag; ++lag) {
    double sum = 0;
    for (std::size_t i = std::size_t(lag); i < out.size() && i - std::size_t(lag) < in.size(); ++i) {
      sum += double(out[i]) * double(in[i - std::size_t(lag)]);
    }
    if (sum > best_val) {
      best_val = sum;
      best = lag;
    }
  }
  return best;
}

} // namespace kiv::test
