#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>

namespace kiv::dsp {

template <int NBR_STAGES>
LfoOscNoiseLpBase<NBR_STAGES>::LfoOscNoiseLpBase()
    : _rand_gen(uint32_t(reinterpret_cast<uintptr_t>(this) >> 3)) {
  update_filter();
}

template <int NBR_STAGES>
void LfoOscNoiseLpBase<NBR_STAGES>::do_set_sample_freq(double fs) {
  LfoOscPhaseBase::do_set_sample_freq(fs);
  update_filter();
}

template <int NBR_STAGES>
void LfoOscNoiseLpBase<NBR_STAGES>::do_set_period(double per) {
  LfoOscPhaseBase::do_set_period(per);
  update_filter();
}

template <int NBR_STAGES>
void LfoOscNoiseLpBase<NBR_STAGES>::do_tick(long nbr_spl) {
  LfoOscPhaseBase::do_tick(nbr_spl);
  _noise_pos += nbr_spl;
  while (_noise_pos >= NOISE_RES) {
    _noise_pos -= NOISE_RES;
    double x = (double(_rand_gen.gen_rnd()) - double(0x3FFFFFFF)) * _amp;
    for (auto &v : _cur_val_arr) {
      v += (x - v) * _filter_coef;
      x = v;
    }
  }
}

template <int NBR_STAGES>
void LfoOscNoiseLpBase<NBR_STAGES>::do_clear_buffers() {
  _rand_gen.set_seed(1);
  _noise_pos = 0;
  std::fill(std::begin(_cur_val_arr), std::end(_cur_val_arr), 0.0);
}

template <int NBR_STAGES>
void LfoOscNoiseLpBase<NBR_STAGES>::update_filter() {
  const double a = _phase_gen.get_sample_freq() / double(NOISE_RES);
  const double fc = std::min(0.4375 * a, 1 / _phase_gen.get_period());
  const double d = 2 - std::cos(2 * std::numbers::pi * fc / a);
  _filter_coef = std::sqrt(d * d - 1) + 1 - d;
  _amp = std::sqrt(a / (2 * fc)) * (1.0 / 1073741824.0);
}

} // namespace kiv::dsp
