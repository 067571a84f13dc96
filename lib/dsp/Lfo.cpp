#include "dsp/Lfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dsp {

namespace {

constexpr int NBR_SEG = 16;
using Coef = std::array<float, 4>;

double sin_fnc(double u) { return std::sin(2 * std::numbers::pi * u / NBR_SEG); }

// Cubic Hermite per segment, matching value and slope at both ends, written
// as a polynomial in the absolute position.
std::array<Coef, NBR_SEG> make_table() {
  std::array<Coef, NBR_SEG> table{};
  const double h = 1.0 / 2048;
  const auto slope = [h](double u) { return (sin_fnc(u + h) - sin_fnc(u - h)) / (2 * h); };
  for (int i = 0; i < NBR_SEG; ++i) {
    const double y0 = sin_fnc(i);
    const double y1 = sin_fnc(i + 1);
    const double m0 = slope(i);
    const double m1 = slope(i + 1);
    const double c0 = y0;
    const double c1 = m0;
    const double c2 = 3 * (y1 - y0) - 2 * m0 - m1;
    const double c3 = 2 * (y0 - y1) + m0 + m1;
    const double x = i;
    table[static_cast<std::size_t>(i)] = {static_cast<float>(c0 - c1 * x + c2 * x * x - c3 * x * x * x),
                                          static_cast<float>(c1 - 2 * c2 * x + 3 * c3 * x * x),
                                          static_cast<float>(c2 - 3 * c3 * x), static_cast<float>(c3)};
  }
  return table;
}

const std::array<Coef, NBR_SEG> &use_table() {
  static const std::array<Coef, NBR_SEG> table = make_table();
  return table;
}

} // namespace

const char *const Lfo::TYPE_NAME_ARR[Type_NBR_ELT] = {"Sine",      "Triangle", "Square",   "Ramp Up",     "Cos Up",
                                                     "Ramp Down", "Cos Down", "Random",   "Brown Noise", "Red Noise"};

Lfo::Lfo() {
  use_table();
  update_param();
}

float Lfo::table_sin(double x) {
  const double i = std::floor(x);
  const double seg = std::fmod(i, NBR_SEG);
  const double u = x - (i - seg);
  const Coef &k = use_table()[static_cast<std::size_t>(seg)];
  return static_cast<float>(((k[3] * u + k[2]) * u + k[1]) * u + k[0]);
}

void Lfo::set_sample_freq(float fs) {
  _fs = fs;
  update_param();
}

void Lfo::set_type(std::int32_t type) {
  _type = type;
  update_param();
}

void Lfo::set_period(double per) {
  _per = per;
  update_param();
}

void Lfo::update_param() {
  _step = static_cast<float>(NBR_SEG / (double(_fs) * _per));
  if (_type == Type_BROWN_NOISE || _type == Type_RED_NOISE) {
    const float q = _fs / 256;
    const float fc = std::min(0.4375f * q, static_cast<float>(1 / _per));
    const double w = 2 * std::numbers::pi * fc / q;
    const double f = std::cos(w);
    _smooth_coef = static_cast<float>(1 - (2 - f) + std::sqrt((2 - f) * (2 - f) - 1));
    _rand_gain = static_cast<float>(std::sqrt(q / (2.0 * fc)));
  }
}

void Lfo::gen_rand_val() {
  _rand_state = (_rand_state * 1103515245u + 12345u) & 0x7FFFFFFFu;
  _rand_val = static_cast<float>((double(_rand_state) - 1073741824.0) * (1.0 / 1073741824.0));
  _rand_smooth_1 += (_rand_val * _rand_gain - _rand_smooth_1) * _smooth_coef;
  _rand_smooth_2 += _smooth_coef * (_rand_smooth_1 - _rand_smooth_2);
}

void Lfo::tick(long nbr_spl) {
  if (_type == Type_RANDOM) {
    _phase += double(nbr_spl) * _step;
    if (_phase >= NBR_SEG) {
      _phase = std::fmod(_phase, NBR_SEG);
      gen_rand_val();
    }
  } else if (_type == Type_BROWN_NOISE || _type == Type_RED_NOISE) {
    _spl_cnt += static_cast<std::int32_t>(nbr_spl);
    while (_spl_cnt >= 256) {
      _spl_cnt -= 256;
      gen_rand_val();
    }
  } else {
    _phase = std::fmod(_phase + double(nbr_spl) * _step, NBR_SEG);
  }
}

float Lfo::get_raw_value() const {
  const double u = _phase;
  switch (_type) {
  case Type_SINE:
    return table_sin(u);
  case Type_TRIANGLE:
    return static_cast<float>(std::fabs(u / 4 - 2) - 1);
  case Type_SQUARE:
    return u < 8 ? 1.0f : -1.0f;
  case Type_RAMP_UP:
    return static_cast<float>(u / 8 - 1);
  case Type_COS_UP:
    return table_sin(u / 2 + 12);
  case Type_RAMP_DOWN:
    return static_cast<float>(1 - u / 8);
  case Type_COS_DOWN:
    return table_sin(u / 2 + 4);
  case Type_RANDOM:
    return _rand_val;
  case Type_BROWN_NOISE:
    return _rand_smooth_1;
  case Type_RED_NOISE:
    return _rand_smooth_2;
  default:
    return 0;
  }
}

void Lfo::clear_buffers() {
  _phase = 0;
  _spl_cnt = 0;
  _rand_val = 0;
  _rand_smooth_1 = 0;
  _rand_smooth_2 = 0;
  update_param();
}

} // namespace dsp
