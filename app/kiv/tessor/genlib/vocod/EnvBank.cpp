#include "kiv/tessor/genlib/vocod/EnvBank.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::vocod {

EnvBank::EnvBank() = default;

void EnvBank::set_sample_freq(double fs) {
  if (!(fs > 0) || !std::isfinite(fs)) {
    return;
  }
  _sample_freq = fs;
  for (std::ptrdiff_t i = 0; i < _env_chn_arr.size(); ++i) {
    _env_chn_arr[i].set_sample_freq(fs);
  }
}

void EnvBank::set_nbr_chn(int nbr_chn) {
  nbr_chn = std::max(nbr_chn, 0);
  _env_chn_arr.resize_loss(std::ptrdiff_t(nbr_chn) * MAX_NBR_GROUPS);
  _nbr_chn = nbr_chn;
  for (std::ptrdiff_t i = 0; i < _env_chn_arr.size(); ++i) {
    _env_chn_arr[i].set_sample_freq(_sample_freq);
  }
  _dirty_flag = true;
}

void EnvBank::set_nbr_groups(int nbr_groups) {
  // More groups than followers would run past the array.
  _nbr_groups = std::clamp(nbr_groups, 0, MAX_NBR_GROUPS);
  _dirty_flag = true;
}

void EnvBank::set_atk_time(double t) {
  _atk_time = t;
  _dirty_flag = true;
}

void EnvBank::set_rls_time(double t) {
  _rls_time = t;
  _dirty_flag = true;
}

void EnvBank::update_times() {
  if (!_dirty_flag) {
    return;
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    for (int grp = 0; grp < _nbr_groups; ++grp) {
      _env_chn_arr[chn * MAX_NBR_GROUPS + grp].set_times_same(float(_atk_time), float(_rls_time));
    }
  }
  _dirty_flag = false;
}

void EnvBank::process_block(float *const buf_arr[], long nbr_spl) {
  update_times();
  if (nbr_spl <= 0) {
    return;
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    for (int grp = 0; grp < _nbr_groups; ++grp) {
      float *const buf_ptr = buf_arr[chn * _nbr_groups + grp];
      _env_chn_arr[chn * MAX_NBR_GROUPS + grp].process_block(buf_ptr, buf_ptr, nbr_spl);
    }
  }
  _filter_clear_flag = false;
}

void EnvBank::skip_block(long) {
  update_times();
  if (!_filter_clear_flag) {
    clear_all();
    _filter_clear_flag = true;
  }
}

void EnvBank::clear_buffers() { clear_all(); }

void EnvBank::clear_all() {
  for (std::ptrdiff_t i = 0; i < _env_chn_arr.size(); ++i) {
    _env_chn_arr[i].clear_buffers();
  }
}

} // namespace kiv::tessor::genlib::vocod
