#pragma once

// Measuring signals in DSP tests: responses are measured from what a block
// outputs, never recomputed from its coefficients.

#include <cstddef>
#include <vector>

namespace kiv::test {

// n samples of amp * sin(2 pi freq t / fs + phase).
std::vector<float> make_sine(double freq, double fs, std::size_t n, double amp = 1, double phase = 0);

// Magnitude of one frequency over buf[beg, end), by a single-frequency DFT
// (end - beg should hold whole periods, or be long enough).
double measure_amp(const std::vector<float> &buf, double freq, double fs, std::size_t beg, std::size_t end);

// Gain in dB of out against in at freq over [beg, end).
double measure_gain_db(const std::vector<float> &in, const std::vector<float> &out, double freq, double fs,
                       std::size_t beg, std::size_t end);

// The lag (0 to max_lag) at which out best matches in (cross-correlation peak).
long find_delay(const std::vector<float> &in, const std::vector<float> &out, long max_lag);

} // namespace kiv::test
