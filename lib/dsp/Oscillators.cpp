#include "dsp/Oscillators.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace dsp {

void OscSinCosEulerBase::correct() {
  const auto k = static_cast<float>(1 / std::sqrt(double(_u) * _u + double(_v) * _v));
  _u *= k;
  _v *= k;
}

void OscSinCosEuler::update_step() {
  const double w = 2 * std::numbers::pi * _freq / _fs;
  _step_cos = static_cast<float>(std::cos(w));
  _step_sin = static_cast<float>(std::sin(w));
}

void GenWhiteNoiseFast::set_rough_level(float level) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &level, sizeof(bits));
  _exp_pattern = bits & 0x7F800000u;
}

float GenWhiteNoiseFast::get_max_level() const {
  const std::uint32_t bits = _exp_pattern + 0x007F0000u;
  float f = 0;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

float GenWhiteNoiseFast::process_sample() {
  const std::uint32_t bits = (_state & 0x807F0000u) | _exp_pattern;
  set_new_rand_state();
  float f = 0;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

void GenWhiteNoiseFast::process_block(float out[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    out[i] = process_sample();
  }
}

void GenWhiteNoiseFast::process_block_mix(float buf[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    buf[i] += process_sample();
  }
}

void OscLoFiVectorizer::start(std::int32_t nbr_spl) {
  _left = nbr_spl;
  _seg_len = 0;
  compute_segment();
}

void OscLoFiVectorizer::next() {
  _left -= _seg_len;
  _phase += _seg_len * _step;
  if (_phase >= 1) {
    _phase -= std::floor(_phase);
  }
  compute_segment();
}

void OscLoFiVectorizer::compute_segment() {
  _seg_len = _left;
  _seg_beg = _phase + _margin;
  if (_seg_beg >= 1) {
    _seg_beg -= 1;
  }
  double discont = 1;
  const std::int32_t nbr = _wf_ptr != nullptr ? _wf_ptr->get_nbr_discont() : 0;
  for (std::int32_t i = 0; i < nbr; ++i) {
    const double d = _wf_ptr->get_discont_phase(i);
    if (d > _phase) {
      discont = d;
      break;
    }
  }
  const double n = std::ceil((discont - _phase) / _step);
  if (_left < n) {
    _seg_end = _phase + _step * _left;
  } else {
    _seg_len = static_cast<std::int32_t>(n);
    _seg_end = discont - _margin;
  }
}

} // namespace dsp
