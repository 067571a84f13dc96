#include "dsp/LfoModule.h"

#include "basic/Fnc.h"

#include <cmath>

namespace dsp {

LfoModule::LfoModule() {
  construct_osc(Type_SINE);
  use_osc().set_sample_freq(_fs);
  apply_osc_settings();
  use_osc().set_phase(0);
  _snh_val = use_osc().get_val();
}

LfoModule::~LfoModule() {
  if (_type >= 0) {
    use_osc().~LfoOscInterface();
  }
}

void LfoModule::construct_osc(int type) {
  switch (type) {
  case Type_TRIANGLE:
    new (_storage) LfoOscTriangle;
    break;
  case Type_SQUARE:
    new (_storage) LfoOscSquare;
    break;
  case Type_SAW:
    new (_storage) LfoOscSaw;
    break;
  case Type_HALF_COS:
    new (_storage) LfoOscHalfCos;
    break;
  case Type_NOISE_WHITE:
    new (_storage) LfoOscNoiseWhite;
    break;
  case Type_NOISE_BROWN:
    new (_storage) LfoOscNoiseBrown;
    break;
  case Type_NOISE_RED:
    new (_storage) LfoOscNoiseRed;
    break;
  case Type_N_PHASE:
    new (_storage) LfoOscNPhase;
    break;
  case Type_CHAOSIN:
    new (_storage) LfoOscChaosin;
    break;
  default:
    new (_storage) LfoOscSin;
    break;
  }
  _type = type;
}

void LfoModule::set_type(int type) {
  if (type == _type || type < 0 || type >= Type_NBR_ELT) {
    return;
  }
  const double phase = use_osc().get_phase();
  use_osc().~LfoOscInterface();
  _type = -1;
  construct_osc(type);
  use_osc().set_sample_freq(_fs);
  apply_osc_settings();
  use_osc().set_phase(phase);
  _snh_pos = phase;
  _snh_val = use_osc().get_val();
}

void LfoModule::set_sample_freq(float fs) {
  _fs = fs;
  use_osc().set_sample_freq(fs);
  update_snh();
  update_smooth();
}

void LfoModule::set_period(float per) {
  _per = per;
  use_osc().set_period(per);
  update_smooth();
  update_snh();
}

void LfoModule::set_variation(int index, float val) {
  if (index < 0 || index > 1) {
    return;
  }
  _var[index] = val;
  use_osc().set_variation(index, val);
}

void LfoModule::set_snh(float frac) {
  _snh_time = frac;
  update_snh();
}

void LfoModule::set_smooth(float frac) {
  _smooth_time = frac;
  update_smooth();
}

void LfoModule::apply_osc_settings() {
  use_osc().set_period(_per);
  update_smooth();
  update_snh();
  use_osc().set_variation(0, _var[0]);
  use_osc().set_variation(1, _var[1]);
}

void LfoModule::set_phase(double phase) {
  use_osc().set_phase(phase);
  _snh_pos = phase;
  _snh_val = use_osc().get_val();
}

void LfoModule::update_snh() {
  if (_snh_time <= 1e-6f) {
    _snh_flag = false;
    _snh_step = 0;
    return;
  }
  if (!_snh_flag) {
    _snh_val = use_osc().get_val();
  }
  _snh_flag = true;
  _snh_step = 1.0 / (double(_per) * double(_snh_time) * double(_fs));
}

void LfoModule::update_smooth() {
  if (_smooth_time <= 0) {
    _smooth_coef = 0;
    _smooth_flag = false;
    return;
  }
  if (!_smooth_flag) {
    _smooth_val = _snh_flag ? _snh_val : use_osc().get_val();
  }
  _smooth_coef = basic::fast_exp2(-5.75f / (_per * _smooth_time * _fs + 0.1f));
  _smooth_flag = true;
}

void LfoModule::tick(long nbr_spl) {
  if (_snh_flag) {
    const double e = std::floor(_snh_pos + double(nbr_spl) * _snh_step);
    if (e >= 1) {
      const long first = static_cast<long>(std::ceil((e - _snh_pos) / _snh_step));
      tick_sub(first);
      if (nbr_spl - first > 0) {
        tick_sub(nbr_spl - first);
      }
      return;
    }
  }
  tick_sub(nbr_spl);
}

void LfoModule::tick_sub(long nbr_spl) {
  use_osc().tick(nbr_spl);
  if (_smooth_flag) {
    const float target = _snh_flag ? _snh_val : use_osc().get_val();
    _smooth_val += (1 - basic::ipowp(_smooth_coef, static_cast<int>(nbr_spl))) * (target - _smooth_val);
  }
  if (_snh_flag) {
    _snh_pos += double(nbr_spl) * _snh_step;
    if (_snh_pos >= 1) {
      _snh_pos -= std::floor(_snh_pos);
      _snh_val = use_osc().get_val();
    }
  }
}

float LfoModule::get_val() const {
  if (_smooth_flag) {
    return _smooth_val;
  }
  return _snh_flag ? _snh_val : use_osc().get_val();
}

void LfoModule::clear_buffers() {
  use_osc().clear_buffers();
  use_osc().set_phase(0);
}

} // namespace dsp
