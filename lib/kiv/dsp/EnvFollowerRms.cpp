#include "kiv/dsp/EnvFollowerRms.h"

#include <cmath>

namespace kiv::dsp {

float EnvFollowerRms::compute_coef(float t, double fs) {
  const double len = double(t) * fs;
  if (len <= 1) {
    return 1;
  }
  return float(1 - std::exp(-1 / len));
}

EnvFollowerRms::EnvFollowerRms() : _sample_freq(44100), _time_a(0.001f), _time_r(0.1f), _state(0) {
  update_coefs();
}

void EnvFollowerRms::set_sample_freq(double fs) {
  _sample_freq = float(fs);
  update_coefs();
}

void EnvFollowerRms::set_times(float atk, float rls) {
  _time_a = atk;
  _time_r = rls;
  update_coefs();
}

void EnvFollowerRms::process_block(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    const float x = src_ptr[i];
    dst_ptr[i] = std::sqrt(step(x * x));
  }
}

void EnvFollowerRms::process_block_no_sqrt(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    const float x = src_ptr[i];
    dst_ptr[i] = step(x * x);
  }
}

void EnvFollowerRms::process_block_raw(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst_ptr[i] = step(src_ptr[i]);
  }
}

float EnvFollowerRms::analyse_block(const float src_ptr[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    const float x = src_ptr[i];
    step(x * x);
  }
  return std::sqrt(_state);
}

float EnvFollowerRms::analyse_block_raw(const float src_ptr[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    step(src_ptr[i]);
  }
  return _state;
}

void EnvFollowerRms::clear_buffers() {
  _state = 0;
}

void EnvFollowerRms::update_coefs() {
  _coef_a = compute_coef(_time_a, _sample_freq);
  _coef_r = compute_coef(_time_r, _sample_freq);
}

} // namespace kiv::dsp
