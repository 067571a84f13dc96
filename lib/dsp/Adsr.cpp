#include "dsp/Adsr.h"

#include "basic/Fnc.h"

#include <algorithm>
#include <cmath>

namespace dsp {

// AdsrLin

std::int32_t AdsrLin::duration(float t) const {
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(double(t) * double(_fs)));
}

void AdsrLin::note_on() {
  _rem = duration(_atk);
  _section = 1;
  _step = (1 - _val) / _rem;
}

void AdsrLin::note_off() {
  if (_section == 0 || _section == 4) {
    return;
  }
  _section = 3;
  set_next_section();
}

void AdsrLin::kill_ramps() {
  if (_section == 1) {
    _val = 0;
    _step = 1.0 / _rem;
  }
}

void AdsrLin::clear_buffers() {
  _val = 0;
  _step = 0;
  _rem = INT32_MAX;
  _section = 0;
}

void AdsrLin::set_next_section() {
  switch (_section) {
  case 1:
    _section = 2;
    _val = 1;
    _rem = duration(_dcy);
    _step = (_sus_lvl - 1.0) / _rem;
    break;
  case 2:
    _section = 3;
    _val = _sus_lvl;
    _rem = duration(_sus);
    _step = _sus >= ENDLESS_SUSTAIN ? 0.0 : -double(_sus_lvl) / _rem;
    break;
  case 3:
    if (basic::is_null(_val)) {
      _section = 4;
      set_next_section();
      break;
    }
    _section = 4;
    _rem = duration(_rls);
    _step = -_val / _rem;
    break;
  case 4:
    _section = 0;
    _val = 0;
    _step = 0;
    _rem = INT32_MAX;
    break;
  default:
    _rem = INT32_MAX;
    break;
  }
}

void AdsrLin::step_one() {
  _val += _step;
  --_rem;
  if (_rem <= 0) {
    set_next_section();
  }
}

void AdsrLin::process_block(float out[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    step_one();
    out[i] = static_cast<float>(_val);
  }
}

void AdsrLin::process_block_mul(float buf[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    step_one();
    buf[i] = static_cast<float>(buf[i] * _val);
  }
}

void AdsrLin::skip_block(long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    step_one();
  }
}

float AdsrLin::process_sample() {
  step_one();
  return static_cast<float>(_val);
}

// EnvRCSection

void EnvRCSection::setup_partial(float end_val, float factor, float min_dist) {
  _end_val = end_val;
  _factor = factor;
  _min_dist = min_dist;
}

void EnvRCSection::set_val_direct(float x) {
  _offset = _end_val;
  const float dist = std::fabs(x - _end_val);
  if (dist <= 0.05f && dist <= _min_dist) {
    _d = 0;
    return;
  }
  _offset = x > _end_val ? _end_val - _min_dist : _end_val + _min_dist;
  _d = x - _offset;
}

void EnvRCSection::compute_nbr_rem_spl() {
  if (_factor >= 1) {
    _rem = INT32_MAX;
  } else if (_d != 0) {
    const auto lf = static_cast<float>(std::log(double(_factor)));
    const double n = std::ceil(std::log(double(_min_dist) / std::fabs(double(_d))) / lf);
    _rem = static_cast<std::int32_t>(std::clamp(n, 0.0, double(INT32_MAX)));
  } else {
    _rem = 0;
  }
}

void EnvRCSection::setup(float end_val, float factor, float min_dist) {
  const float x = get_val();
  setup_partial(end_val, factor, min_dist);
  set_val_direct(x);
  compute_nbr_rem_spl();
}

void EnvRCSection::setup(float end_val, float factor, float min_dist, std::int32_t nbr_rem_spl) {
  const float x = get_val();
  setup_partial(end_val, factor, min_dist);
  set_val_direct(x);
  _rem = nbr_rem_spl;
}

void EnvRCSection::setup_and_set_val(float end_val, float factor, float min_dist, float x) {
  setup_partial(end_val, factor, min_dist);
  set_val_direct(x);
  compute_nbr_rem_spl();
}

float EnvRCSection::process_sample() {
  const float v = _offset + _d;
  if (_rem > 0) {
    --_rem;
    _d *= _factor;
  }
  return v;
}

void EnvRCSection::process_block(float out[], long nbr_spl) {
  const long k = std::min<long>(_rem, nbr_spl);
  for (long i = 0; i < k; ++i) {
    out[i] = _offset + _d;
    _d *= _factor;
  }
  _rem -= static_cast<std::int32_t>(k);
  const float v = _offset + _d;
  for (long i = k; i < nbr_spl; ++i) {
    out[i] = v;
  }
}

void EnvRCSection::process_block_mul(float buf[], long nbr_spl) {
  const long k = std::min<long>(_rem, nbr_spl);
  for (long i = 0; i < k; ++i) {
    buf[i] *= _offset + _d;
    _d *= _factor;
  }
  _rem -= static_cast<std::int32_t>(k);
  const float v = _offset + _d;
  for (long i = k; i < nbr_spl; ++i) {
    buf[i] *= v;
  }
}

void EnvRCSection::skip_block(long nbr_spl) {
  if (nbr_spl < _rem) {
    if (_factor != 1) {
      _d *= basic::ipowp(_factor, static_cast<int>(nbr_spl));
    }
    _rem -= static_cast<std::int32_t>(nbr_spl);
  } else {
    _rem = 0;
    _d = _end_val - _offset;
  }
}

// AdsrRC

AdsrRC::AdsrRC() { set_sample_freq(44100); }

void AdsrRC::set_sample_freq(float fs) {
  _fs = fs;
  update_attack();
  update_decay();
  set_sustain_time(_sus);
  set_sustain_level(_sus_lvl);
  update_release();
}

void AdsrRC::set_attack_time(float t) {
  _atk = t;
  update_attack();
}

void AdsrRC::set_attack_virtual_level(float l) {
  _atk_lvl = l;
  update_attack();
}

void AdsrRC::set_decay_time(float t) {
  _dcy = t;
  update_decay();
}

void AdsrRC::set_sustain_time(float t) {
  _sus = t;
  update_sustain();
}

void AdsrRC::set_release_time(float t) {
  _rls = t;
  update_release();
}

void AdsrRC::update_attack() {
  const float n = std::max(nbr_spl(_atk), 1.0f);
  const float l = _atk_lvl;
  const auto lg = static_cast<float>(std::log(double((l - 1) / l)));
  _seg_atk.setup(1, static_cast<float>(std::exp(double(lg / n))), l - 1);
  check_and_set_next_section();
}

void AdsrRC::update_decay() {
  const float n = std::max(nbr_spl(_dcy), 1.0f);
  const auto lg = static_cast<float>(std::log(0.01));
  _seg_dcy.setup(_sus_lvl, static_cast<float>(std::exp(double(lg / n))), 0.01f,
                 static_cast<std::int32_t>(std::floor(double(n) + 0.5)));
  check_and_set_next_section();
}

void AdsrRC::update_sustain() {
  const float n = std::max(nbr_spl(_sus), 1.0f);
  const auto lg = static_cast<float>(std::log(0.01));
  const float factor = _sus >= ENDLESS_SUSTAIN ? 1.0f : static_cast<float>(std::exp(double(lg / n)));
  _seg_sus.setup(0, factor, 0.01f);
  check_and_set_next_section();
}

void AdsrRC::update_release() {
  const float n = std::max(nbr_spl(_rls), 1.0f);
  const auto lg = static_cast<float>(std::log(0.01));
  _seg_rls.setup(0, static_cast<float>(std::exp(double(lg / n))), 0.01f);
  check_and_set_next_section();
}

void AdsrRC::set_sustain_level(float l) {
  _sus_lvl = l;
  if (_section == 3 && _sus >= ENDLESS_SUSTAIN) {
    update_decay();
    _section = 2;
    _cur_ptr = &_seg_dcy;
    _cur_ptr->set_val(_val);
    check_and_set_next_section();
    return;
  }
  update_decay();
}

void AdsrRC::note_on() {
  _section = 1;
  _cur_ptr = &_seg_atk;
  _cur_ptr->set_val(_val);
  check_and_set_next_section();
}

void AdsrRC::note_off() {
  if (_section == 0 || _section == 4) {
    return;
  }
  _section = 4;
  _cur_ptr = &_seg_rls;
  _cur_ptr->set_val(_val);
  check_and_set_next_section();
}

void AdsrRC::kill_ramps() {
  _val = 0;
  if (_section == 1) {
    _seg_atk.set_val(0);
  }
  check_and_set_next_section();
}

void AdsrRC::clear_buffers() {
  _section = 0;
  _val = 0;
  _cur_ptr = nullptr;
}

void AdsrRC::check_and_set_next_section() {
  while (_cur_ptr != nullptr && _cur_ptr->get_nbr_rem_spl() == 0) {
    _section = (_section + 1) % 5;
    _cur_ptr = _seg_arr[_section];
    if (_cur_ptr != nullptr) {
      _cur_ptr->set_val(_val);
    }
  }
  if (_section == 0) {
    _cur_ptr = nullptr;
  }
}

float AdsrRC::process_sample() {
  if (_section == 0) {
    _val = 0;
    return 0;
  }
  _val = _cur_ptr->process_sample();
  check_and_set_next_section();
  return _val;
}

void AdsrRC::run(float buf[], long nbr_spl, Mode mode) {
  long pos = 0;
  while (_section != 0 && pos < nbr_spl) {
    const long len = std::min<long>(_cur_ptr->get_nbr_rem_spl(), nbr_spl - pos);
    if (mode == Mode_OUT) {
      _cur_ptr->process_block(buf + pos, len);
    } else if (mode == Mode_MUL) {
      _cur_ptr->process_block_mul(buf + pos, len);
    } else {
      _cur_ptr->skip_block(len);
    }
    _val = _cur_ptr->get_val();
    pos += len;
    check_and_set_next_section();
  }
  if (_section == 0) {
    _val = 0;
    if (mode != Mode_SKIP) {
      std::fill(buf + pos, buf + nbr_spl, 0.0f);
    }
  }
}

void AdsrRC::process_block(float out[], long nbr_spl) { run(out, nbr_spl, Mode_OUT); }

void AdsrRC::process_block_mul(float buf[], long nbr_spl) { run(buf, nbr_spl, Mode_MUL); }

void AdsrRC::skip_block(long nbr_spl) { run(nullptr, nbr_spl, Mode_SKIP); }

} // namespace dsp
