#include "kiv/dsp/LfoModule.h"

#include "kiv/dsp/LfoOscChaosin.h"
#include "kiv/dsp/LfoOscHalfCos.h"
#include "kiv/dsp/LfoOscNPhase.h"
#include "kiv/dsp/LfoOscNoiseBrown.h"
#include "kiv/dsp/LfoOscNoiseRed.h"
#include "kiv/dsp/LfoOscNoiseWhite.h"
#include "kiv/dsp/LfoOscSaw.h"
#include "kiv/dsp/LfoOscSin.h"
#include "kiv/dsp/LfoOscSquare.h"
#include "kiv/dsp/LfoOscTriangle.h"
#include "kiv/dsp/LfoOscVariSlope.h"
#include "kiv/math/fnc.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kiv::dsp {

const std::size_t LfoModule::MAX_OSC_SIZE =
    std::max({sizeof(LfoOscSin), sizeof(LfoOscTriangle), sizeof(LfoOscSquare), sizeof(LfoOscSaw),
              sizeof(LfoOscHalfCos), sizeof(LfoOscNoiseWhite), sizeof(LfoOscNoiseBrown), sizeof(LfoOscNoiseRed),
              sizeof(LfoOscNPhase), sizeof(LfoOscChaosin), sizeof(LfoOscVariSlope)});

namespace {

template <class T>
constexpr bool fits = sizeof(T) <= 192 && alignof(T) <= alignof(std::max_align_t);

static_assert(fits<LfoOscSin> && fits<LfoOscTriangle> && fits<LfoOscSquare> && fits<LfoOscSaw> &&
              fits<LfoOscHalfCos> && fits<LfoOscNoiseWhite> && fits<LfoOscNoiseBrown> && fits<LfoOscNoiseRed> &&
              fits<LfoOscNPhase> && fits<LfoOscChaosin> && fits<LfoOscVariSlope>);

} // namespace

LfoModule::LfoModule() {
  build_osc(WfType_SINE);
  _type = WfType_SINE;
  LfoOscInterface &osc = use_cur_osc();
  osc.set_sample_freq(_sample_freq);
  osc.set_period(_period);
  osc.set_phase(0);
}

LfoModule::~LfoModule() {
  destroy_osc();
}

LfoOscInterface &LfoModule::use_cur_osc() {
  if (_type == WfType_CUSTOM) {
    return *_custom_ptr;
  }
  return *std::launder(reinterpret_cast<LfoOscInterface *>(_osc));
}

const LfoOscInterface &LfoModule::use_cur_osc() const {
  if (_type == WfType_CUSTOM) {
    return *_custom_ptr;
  }
  return *std::launder(reinterpret_cast<const LfoOscInterface *>(_osc));
}

void LfoModule::destroy_osc() {
  if (_type >= 0) {
    use_cur_osc().~LfoOscInterface();
  }
  _custom_ptr = nullptr;
  _type = WfType_INVALID;
}

void LfoModule::build_osc(WfType type) {
  void *p = _osc;
  switch (type) {
  case WfType_TRIANGLE: new (p) LfoOscTriangle; break;
  case WfType_SQUARE: new (p) LfoOscSquare; break;
  case WfType_SAW: new (p) LfoOscSaw; break;
  case WfType_HALF_COS: new (p) LfoOscHalfCos; break;
  case WfType_WHITE_NOISE: new (p) LfoOscNoiseWhite; break;
  case WfType_BROWN_NOISE: new (p) LfoOscNoiseBrown; break;
  case WfType_RED_NOISE: new (p) LfoOscNoiseRed; break;
  case WfType_N_PHASE: new (p) LfoOscNPhase; break;
  case WfType_CHAOSIN: new (p) LfoOscChaosin; break;
  case WfType_VARISLOPE: new (p) LfoOscVariSlope; break;
  default: new (p) LfoOscSin; break;
  }
}

void LfoModule::set_type(WfType type) {
  if (type == _type || type < 0 || type >= WfType_NBR_ELT) {
    return;
  }
  const double phase = get_phase();
  destroy_osc();
  build_osc(type);
  _type = type;
  LfoOscInterface &osc = use_cur_osc();
  osc.set_sample_freq(_sample_freq);
  osc.set_period(_period);
  for (int i = 0; i < LfoOscInterface::Variation_NBR_ELT; ++i) {
    osc.set_variation(i, _variation_arr[i]);
  }
  osc.set_phase(phase);
}

void LfoModule::use_osc(LfoOscInterface &osc) {
  destroy_osc();
  _custom_ptr = &osc;
  _type = WfType_CUSTOM;
}

void LfoModule::set_sample_freq(double fs) {
  _sample_freq = fs;
  use_cur_osc().set_sample_freq(fs);
  update_snh();
  update_smooth();
}

void LfoModule::set_period(double per) {
  _period = per;
  use_cur_osc().set_period(per);
  update_snh();
  update_smooth();
}

void LfoModule::set_phase(double phase) {
  LfoOscInterface &osc = use_cur_osc();
  osc.set_phase(phase);
  _snh_pos = phase - std::floor(phase);
  _snh_state = osc.get_val();
}

double LfoModule::get_phase() const {
  return use_cur_osc().get_phase();
}

void LfoModule::set_variation(int param, double val) {
  if (param < 0 || param >= LfoOscInterface::Variation_NBR_ELT) {
    return;
  }
  _variation_arr[param] = val;
  use_cur_osc().set_variation(param, val);
}

void LfoModule::set_snh(double ratio) {
  _snh_ratio = ratio;
  if (ratio <= 1e-6) {
    _snh_flag = false;
    return;
  }
  if (!_snh_flag) {
    _snh_state = use_cur_osc().get_val();
    _snh_flag = true;
  }
  update_snh();
}

void LfoModule::set_smooth(double amount) {
  _smooth = amount;
  if (amount <= 0) {
    _smooth_flag = false;
    return;
  }
  if (!_smooth_flag) {
    _smooth_state = get_held_val();
    _smooth_flag = true;
  }
  update_smooth();
}

void LfoModule::update_snh() {
  if (_snh_flag) {
    const double len = _period * _snh_ratio * _sample_freq;
    _snh_step = (len > 0) ? 1 / len : 1;
  }
}

void LfoModule::update_smooth() {
  if (_smooth_flag) {
    _smooth_spl_coef_l2 = float(-5.75 / (_period * _smooth * _sample_freq + 0.1));
    _smooth_spl_coef = math::Approx::exp2(_smooth_spl_coef_l2);
  }
}

void LfoModule::tick(long nbr_spl) {
  if (nbr_spl <= 0) {
    return;
  }
  if (!_snh_flag) {
    tick_sub(nbr_spl);
    return;
  }
  while (nbr_spl > 0) {
    // Up to the next hold instant, so that it takes the value of its moment.
    const double to_hold = std::ceil((1 - _snh_pos) / _snh_step);
    const long work = std::clamp(long(std::min(to_hold, double(nbr_spl))), 1L, nbr_spl);
    tick_sub(work);
    nbr_spl -= work;
  }
}

void LfoModule::tick_sub(long nbr_spl) {
  LfoOscInterface &osc = use_cur_osc();
  osc.tick(nbr_spl);
  if (_smooth_flag) {
    const float keep = math::Approx::exp2(_smooth_spl_coef_l2 * float(nbr_spl));
    _smooth_state += (get_held_val() - _smooth_state) * (1 - double(keep));
  }
  if (_snh_flag) {
    _snh_pos += double(nbr_spl) * _snh_step;
    if (_snh_pos >= 1) {
      _snh_pos -= std::floor(_snh_pos);
      _snh_state = osc.get_val();
    }
  }
}

double LfoModule::get_held_val() const {
  return _snh_flag ? _snh_state : use_cur_osc().get_val();
}

double LfoModule::get_val() const {
  if (_smooth_flag) {
    return _smooth_state;
  }
  return get_held_val();
}

void LfoModule::clear_buffers() {
  use_cur_osc().clear_buffers();
  set_phase(0);
  _smooth_state = get_held_val();
}

} // namespace kiv::dsp
