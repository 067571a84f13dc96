#include "dsp/LfoOsc.h"

#include "basic/Fnc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dsp {

namespace {

constexpr double PI = std::numbers::pi;
// The cubic through (0, 0) with slope 2 pi, reaching 1 with slope 0 at 1/4.
double quarter(double x) { return x * (2 * PI - x * ((16 * PI - 48) + x * (128 - 32 * PI))); }

// One-pole smoothing of random values drawn every 256 samples.
void random_pole(float fs, float per, float &coef, float &gain) {
  const float q = fs / 256;
  const float fc = std::min(0.4375f * q, 1.0f / per);
  const double w = 2 * PI * fc / q;
  const double f = std::cos(w);
  coef = static_cast<float>(1 - (2 - f) + std::sqrt((2 - f) * (2 - f) - 1));
  gain = static_cast<float>(std::sqrt(q / (2.0 * fc)));
}

} // namespace

float LfoOscInterface::sin_poly(double x) {
  if (x < 0.25) {
    return static_cast<float>(quarter(x));
  }
  if (x < 0.5) {
    return static_cast<float>(quarter(0.5 - x));
  }
  if (x < 0.75) {
    return static_cast<float>(-quarter(x - 0.5));
  }
  return static_cast<float>(-quarter(1 - x));
}

float LfoOscInterface::half_cos_poly(double x) {
  // q(y) = p(y / 2), the half of the sine cubic.
  const auto q = [](double y) { return quarter(y * 0.5); };
  return static_cast<float>(x < 0.5 ? -q(0.5 - x) : q(x - 0.5));
}

void LfoOscPhaseHandler::tick(long nbr_spl) {
  _phase += double(nbr_spl) * _step;
  if (_phase >= 1) {
    _phase -= std::floor(_phase);
  }
}

void LfoOscNoiseWhite::do_tick(long nbr_spl) {
  _ph.tick(nbr_spl);
  _val = static_cast<float>(double(_rnd.get_new_val()) * (1.0 / 1073741824.0) - 1);
}

void LfoOscNoiseWhite::do_clear_buffers() {
  _rnd.clear_buffers();
  _val = 0;
}

LfoOscNoiseBrown::LfoOscNoiseBrown() {
  _rnd.set_seed_natural();
  update();
}

void LfoOscNoiseBrown::update() {
  random_pole(_ph.get_sample_freq(), _ph.get_period(), _coef, _gain);
  _gain = static_cast<float>(double(_gain) * (1.0 / 1073741824.0));
}

void LfoOscNoiseBrown::do_set_sample_freq(float fs) {
  _ph.set_sample_freq(fs);
  update();
}

void LfoOscNoiseBrown::do_set_period(float per) {
  _ph.set_period(per);
  update();
}

void LfoOscNoiseBrown::step_rand() {
  const double raw = double(_rnd.get_new_val()) - (1073741824.0 - 1);
  _val += (static_cast<float>(raw * _gain) - _val) * _coef;
  _val2 += _coef * (_val - _val2);
}

void LfoOscNoiseBrown::do_tick(long nbr_spl) {
  _ph.tick(nbr_spl);
  _counter += nbr_spl;
  while (_counter >= 256) {
    _counter -= 256;
    step_rand();
  }
}

void LfoOscNoiseBrown::do_clear_buffers() {
  _counter = 0;
  _val = 0;
  _val2 = 0;
  _rnd.clear_buffers();
}

void LfoOscNPhase::update_period() {
  _speed_mul = basic::fast_exp2(8 * _var[0]);
  _nbr_steps = static_cast<std::int32_t>(std::floor(6 * double(_var[1]) + 2 + 0.5));
  _inv_nbr_steps = 1.0f / static_cast<float>(_nbr_steps);
  const double n = double(_per) * double(_fs);
  _step = 1.0 / (double(_nbr_steps) * n);
  _step_speed = double(_speed_mul) / n;
}

void LfoOscNPhase::do_set_phase(double phase) {
  _phase = phase;
  _step_pos = phase * double(_speed_mul) * double(_nbr_steps);
  _step_pos = std::fmod(_step_pos, double(_nbr_steps));
}

void LfoOscNPhase::do_set_variation(int index, float val) {
  if (index == 0 || index == 1) {
    _var[index] = val;
    update_period();
  }
}

void LfoOscNPhase::do_tick(long nbr_spl) {
  _phase += double(nbr_spl) * _step;
  _phase -= std::floor(_phase);
  _step_pos += double(nbr_spl) * _step_speed;
  if (_step_pos >= _nbr_steps) {
    _step_pos = std::fmod(_step_pos, double(_nbr_steps));
  }
}

float LfoOscNPhase::do_get_val() const {
  double x = std::floor(_step_pos) / _nbr_steps + _phase;
  if (x >= 1) {
    x -= 1;
  }
  return sin_poly(x);
}

void LfoOscChaosin::update_wait() {
  const double len = double(_ph.get_sample_freq()) * double(_ph.get_period()) * double(0.6666667f);
  _wait_len = static_cast<std::int32_t>(std::max(1.0, std::floor(len + 0.5)));
  _wait_cnt = 0;
}

void LfoOscChaosin::start_event() {
  const float u = static_cast<float>(double(_rnd.get_new_val()) * (1.0 / 2147483648.0));
  const float d = basic::fast_exp2(4 * u - 2);
  _evt_step = 2.0f / (_ph.get_period() * _ph.get_sample_freq() * d);
  _evt_pos = -1;
  _shape = (_rnd.get_new_val() & 0xFF) < 80 ? 1 : 0;
  if (_shape == 0) {
    const float r = static_cast<float>(double(_rnd.get_new_val()) * (1.0 / 2147483648.0));
    _amp2 = r * r;
  }
  _sign = (d < 1 && _shape == 1) ? 0 : (_rnd.get_new_val() & 1);
  _evt_flag = true;
}

void LfoOscChaosin::do_tick(long nbr_spl) {
  _ph.tick(nbr_spl);
  if (!_evt_flag) {
    _wait_cnt += static_cast<std::int32_t>(std::min<long>(_wait_len - _wait_cnt, nbr_spl));
    if (_wait_cnt >= _wait_len) {
      _wait_cnt = 0;
      start_event();
    }
  }
  if (_evt_flag) {
    _evt_pos += static_cast<float>(nbr_spl) * _evt_step;
    if (_evt_pos > 1) {
      _evt_step = 0;
      _wait_cnt = 0;
      _evt_pos = 0;
      _offset = 0;
      _evt_flag = false;
    } else {
      const float x = _evt_pos;
      _offset = _shape == 0 ? (1 - x * x) * (1 - x * x) * _amp2 : x * (3 - x * x) / 4 + 0.5f;
      if (_sign != 0) {
        _offset = -_offset;
      }
    }
  }
}

float LfoOscChaosin::do_get_val() const {
  double x = double(_offset) + 1 + _ph.get_phase();
  while (x >= 1) {
    x -= 1;
  }
  while (x < 0) {
    x += 1;
  }
  return sin_poly(x);
}

void LfoOscChaosin::do_clear_buffers() {
  _evt_step = 0;
  _evt_pos = 0;
  _wait_cnt = 0;
  _offset = 0;
  _evt_flag = false;
}

} // namespace dsp
