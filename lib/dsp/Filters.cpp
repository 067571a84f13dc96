#include "dsp/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace dsp {

namespace {

constexpr double PI = std::numbers::pi;

float fast_tan(float w) {
  const float w2 = w * w;
  return w * (1 + w2 * (1.0f / 3 + w2 * (2.0f / 15)));
}

} // namespace

bool is_denormal(float x) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof(bits));
  return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}

// OnePole

void OnePole::set_z_eq(const float b[2], const float a[2]) {
  _b0 = b[0];
  _b1 = b[1];
  _a0 = 1;
  _a1 = a[1];
}

float OnePole::process_sample(float x) {
  const float y = _b0 * x + _b1 * _x1 - _a1 * _y1;
  _x1 = x;
  _y1 = y;
  return y;
}

void OnePole::process_block(float dst[], const float src[], long nbr_spl) {
  float x1 = _x1;
  float y1 = _y1;
  for (long i = 0; i < nbr_spl; ++i) {
    const float x = src[i];
    y1 = _b0 * x + _b1 * x1 - _a1 * y1;
    x1 = x;
    dst[i] = y1;
  }
  _x1 = x1;
  _y1 = y1;
}

void OnePole::process_block_nd(float dst[], const float src[], long nbr_spl) {
  float x1 = _x1;
  float y1 = _y1;
  for (long i = 0; i < nbr_spl; ++i) {
    const float x = src[i];
    y1 = _b0 * x + _b1 * x1 - _a1 * y1 + ANTI_DENORMAL;
    x1 = x;
    dst[i] = y1;
  }
  _x1 = x1;
  _y1 = y1;
}

void OnePole::clip_memory(float limit) { _y1 = std::clamp(_y1, -limit, limit); }

void OnePole::kill_denormal() {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &_y1, sizeof(bits));
  if ((bits & 0x7F800000u) == 0 && bits != 0) {
    _y1 = 0;
  }
}

void OnePoleS::set_s_eq(const float bs[2], const float as[2]) {
  _bs[0] = bs[0];
  _bs[1] = bs[1];
  _as[0] = as[0];
  _as[1] = as[1];
}

void OnePoleS::transform_s_to_z() {
  const double k = 1 / std::tan(PI * _f0 / _fs);
  const double d = _as[0] + k * _as[1];
  _b0 = static_cast<float>((_bs[0] + k * _bs[1]) / d);
  _b1 = static_cast<float>((_bs[0] - k * _bs[1]) / d);
  _a0 = 1;
  _a1 = static_cast<float>((_as[0] - k * _as[1]) / d);
}

DcKiller1::DcKiller1() {
  static const float bs[2] = {0, 1};
  static const float as[2] = {1, 1};
  _filter.set_freq(5);
  _filter.set_s_eq(bs, as);
  _filter.transform_s_to_z();
}

Shelf::Shelf() {
  static const float bs[2] = {1, 0};
  static const float as[2] = {1, 1};
  set_s_eq(bs, as);
  transform_s_to_z();
}

void Shelf::make_high_shelf() {
  const float bs[2] = {1, _level};
  const float as[2] = {1, 1};
  set_s_eq(bs, as);
  transform_s_to_z();
}

void Shelf::make_low_shelf() {
  const float bs[2] = {_level, 1};
  const float as[2] = {1, 1};
  set_s_eq(bs, as);
  transform_s_to_z();
}

// AllPassZ1p

void AllPassZ1p::process_block(float dst[], const float src[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst[i] = process_sample(src[i]);
  }
}

void AllPassZ1p::process_block_nd(float dst[], const float src[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    const float x = src[i];
    const float y = _g * (x - _y1) + _x1 + ANTI_DENORMAL;
    _x1 = x;
    _y1 = y;
    dst[i] = y;
  }
}

void AllPassZ1p::clip_memory(float limit) { _y1 = std::clamp(_y1, -limit, limit); }

float EnvFollowerBase::process_sample(float x) {
  const float d = std::fabs(x) - _e;
  _e += d * (d > 0 ? _atk : _rls);
  return _e;
}

// Biquad

void Biquad::set_z_eq(const float b[3], const float a[3]) {
  _b0 = b[0];
  _b1 = b[1];
  _b2 = b[2];
  _a0 = 1;
  _a1 = a[1];
  _a2 = a[2];
}

float Biquad::process_sample(float x) {
  const int p = _p;
  const float y = _b0 * x + _b1 * _xm[p] + _b2 * _xm[1 - p] - (_a1 * _ym[p] + _a2 * _ym[1 - p]);
  _xm[1 - p] = x;
  _ym[1 - p] = y;
  _p = 1 - p;
  return y;
}

// MODE 0 plain, 1 mix, 2 anti-denormal.
template <int MODE>
void Biquad::run(float dst[], const float src[], long nbr_spl) {
  if (nbr_spl <= 0) {
    return;
  }
  long pos = 0;
  if (_p == 1) {
    const float y = process_sample(src[0]);
    dst[0] = MODE == 1 ? dst[0] + y : y;
    pos = 1;
  }
  float x1 = _xm[0];
  float x2 = _xm[1];
  float y1 = _ym[0];
  float y2 = _ym[1];
  for (; pos + 1 < nbr_spl; pos += 2) {
    const float xa = src[pos];
    const float xb = src[pos + 1];
    float ya = _b0 * xa + _b1 * x1 + _b2 * x2 - (_a1 * y1 + _a2 * y2);
    if (MODE == 2) {
      ya += ANTI_DENORMAL;
    }
    const float yb = _b0 * xb + _b1 * xa + _b2 * x1 - (_a1 * ya + _a2 * y1);
    x2 = xa;
    x1 = xb;
    y2 = ya;
    y1 = yb;
    if (MODE == 1) {
      dst[pos] += ya;
      dst[pos + 1] += yb;
    } else {
      dst[pos] = ya;
      dst[pos + 1] = yb;
    }
  }
  _xm[0] = x1;
  _xm[1] = x2;
  _ym[0] = y1;
  _ym[1] = y2;
  if (pos < nbr_spl) {
    const float y = process_sample(src[pos]);
    dst[pos] = MODE == 1 ? dst[pos] + y : y;
  }
}

void Biquad::process_block(float dst[], const float src[], long nbr_spl) { run<0>(dst, src, nbr_spl); }

void Biquad::process_block_mix(float dst[], const float src[], long nbr_spl) { run<1>(dst, src, nbr_spl); }

void Biquad::process_block_nd(float dst[], const float src[], long nbr_spl) { run<2>(dst, src, nbr_spl); }

float Biquad::process_sample_clip(float x, float limit) {
  const auto mul = static_cast<float>(1.0 / (6.0 * double(limit) * double(limit)));
  const int p = _p;
  float y = _b0 * x + _b1 * _xm[p] + _b2 * _xm[1 - p] - (_a1 * _ym[p] + _a2 * _ym[1 - p]);
  y -= y * y * y * mul;
  _xm[1 - p] = x;
  _ym[1 - p] = y;
  _p = 1 - p;
  return y;
}

void Biquad::process_block_clip(float dst[], const float src[], long nbr_spl, float limit) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst[i] = process_sample_clip(src[i], limit);
  }
}

float Biquad::process_sample_limit(float x, EnvFollowerBase &env, float gain) {
  const int p = _p;
  float y = _b0 * x + _b1 * _xm[p] + _b2 * _xm[1 - p] - (_a1 * _ym[p] + _a2 * _ym[1 - p]);
  const float level = env.process_sample(y * gain);
  if (level > 1) {
    y /= level;
  }
  _xm[1 - p] = x;
  _ym[1 - p] = y;
  _p = 1 - p;
  return y;
}

void Biquad::process_block_limit(float dst[], const float src[], long nbr_spl, EnvFollowerBase &env, float gain) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst[i] = process_sample_limit(src[i], env, gain);
  }
}

void Biquad::clip_memory(float limit) {
  _ym[0] = std::clamp(_ym[0], -limit, limit);
  _ym[1] = std::clamp(_ym[1], -limit, limit);
}

void Biquad::clip_memory_fast(float limit) {
  const float m = _ym[_p];
  _ym[_p] = m * (1 - m * m / (6 * limit * limit));
}

void Biquad::clear_buffers() {
  _xm[0] = _xm[1] = 0;
  _ym[0] = _ym[1] = 0;
  _p = 0;
}

void Biquad::kill_denormal() {
  for (float &y : _ym) {
    if (is_denormal(y)) {
      y = 0;
    }
  }
}

std::complex<double> Biquad::response(double f, double fs) const {
  const std::complex<double> z1 = std::polar(1.0, -2 * PI * f / fs);
  const std::complex<double> z2 = z1 * z1;
  return (double(_b0) + double(_b1) * z1 + double(_b2) * z2) / (double(_a0) + double(_a1) * z1 + double(_a2) * z2);
}

void BiquadS::set_s_eq(const float bs[3], const float as[3]) {
  for (int i = 0; i < 3; ++i) {
    _bs[i] = bs[i];
    _as[i] = as[i];
  }
}

void BiquadS::transform_s_to_z() {
  const double k = 1 / std::tan(PI * _f0 / _fs);
  const double k2 = k * k;
  const double d = _as[0] + k * _as[1] + k2 * _as[2];
  _b0 = static_cast<float>((_bs[0] + k * _bs[1] + k2 * _bs[2]) / d);
  _b1 = static_cast<float>(2 * (_bs[0] - k2 * _bs[2]) / d);
  _b2 = static_cast<float>((_bs[0] - k * _bs[1] + k2 * _bs[2]) / d);
  _a0 = 1;
  _a1 = static_cast<float>(2 * (_as[0] - k2 * _as[2]) / d);
  _a2 = static_cast<float>((_as[0] - k * _as[1] + k2 * _as[2]) / d);
}

void BiquadS::transform_s_to_z_fast() {
  const float k = 1 / fast_tan(static_cast<float>(PI) * _f0 / _fs);
  const float k2 = k * k;
  const float d = _as[0] + k * _as[1] + k2 * _as[2];
  const float inv = 1 / d;
  _b0 = (_bs[0] + k * _bs[1] + k2 * _bs[2]) * inv;
  _b1 = 2 * (_bs[0] - k2 * _bs[2]) * inv;
  _b2 = (_bs[0] - k * _bs[1] + k2 * _bs[2]) * inv;
  _a0 = 1;
  _a1 = 2 * (_as[0] - k2 * _as[2]) * inv;
  _a2 = (_as[0] - k * _as[1] + k2 * _as[2]) * inv;
}

double BiquadS::wrap_freq_blt(double f) const { return std::tan(PI * f / _fs) / std::tan(PI * _f0 / _fs); }

float BiquadS::wrap_freq_blt_fast(float f) const {
  const auto pi = static_cast<float>(PI);
  return fast_tan(pi * f / _fs) / fast_tan(pi * _f0 / _fs);
}

void Filter2p::update_eq() {
  float bs[3] = {1, 0, 0};
  float as[3] = {1, 1, 1};
  switch (_type) {
  case Type_LOW_PASS:
    bs[0] = 1, bs[1] = 0, bs[2] = 0;
    as[0] = 1, as[1] = 1 / _r, as[2] = 1;
    break;
  case Type_HIGH_PASS:
    bs[0] = 0, bs[1] = 0, bs[2] = 1;
    as[0] = 1, as[1] = 1 / _r, as[2] = 1;
    break;
  case Type_BAND_PASS:
    bs[0] = 0, bs[1] = _r / _q, bs[2] = 0;
    as[0] = 1, as[1] = 1 / _q, as[2] = 1;
    break;
  default:
    bs[0] = 1, bs[1] = _r / _q, bs[2] = 1;
    as[0] = 1, as[1] = 1 / _q, as[2] = 1;
    break;
  }
  set_s_eq(bs, as);
  transform_s_to_z();
}

void FilterSTransform::real_roots_2_eq1(double eq[2], double root, double gain) {
  eq[0] = -root * gain;
  eq[1] = gain;
}

void FilterSTransform::real_roots_2_eq2(double eq[3], double r1, double r2, double gain) {
  eq[0] = r1 * r2 * gain;
  eq[1] = -(r1 + r2) * gain;
  eq[2] = gain;
}

void FilterSTransform::cplx_roots_2_eq2(double eq[3], Cplx root, double gain) {
  eq[0] = std::norm(root) * gain;
  eq[1] = -2 * root.real() * gain;
  eq[2] = gain;
}

double FilterSTransform::bilinear_prewarp_freq(double fs, double f) { return std::tan(PI * f / fs); }

double FilterSTransform::bilinear_prewarp_mul(double fs, double f0, double f) {
  return f0 * std::tan(PI * f / fs) / (f * std::tan(PI * f0 / fs));
}

void FilterSTransform::bilinear_prewarp_biquad(double fs, double f0, double b_eq[3], double a_eq[3]) {
  const auto fp = static_cast<float>(f0 * std::sqrt(a_eq[2] / a_eq[0]));
  const double m = f0 * std::tan(PI * fp / fs) / (fp * std::tan(PI * f0 / fs));
  a_eq[1] *= m;
  b_eq[1] *= m;
  a_eq[2] *= m * m;
  b_eq[2] *= m * m;
}

void FilterSTransform::lp_2_pb_polezero(Cplx &p1, Cplx &p2, Cplx pole, double bw) {
  const Cplx bl = bw * pole;
  const Cplx disc = bl * bl - 4.0;
  double angle = 0;
  if (std::fabs(disc.real()) < 1e-9) {
    angle = disc.imag() > 0 ? PI / 2 : (disc.imag() < 0 ? -PI / 2 : 0);
  } else {
    angle = std::atan2(disc.imag(), disc.real());
  }
  const Cplx root = std::polar(std::sqrt(std::abs(disc)), angle / 2);
  p1 = (bl + root) / 2.0;
  p2 = (bl - root) / 2.0;
}

void FilterSTransform::lp_2_pb_all_pole_biq(Filter2p &biq1, Filter2p &biq2, Cplx pole, double bw, double fc) {
  Cplx p[2];
  lp_2_pb_polezero(p[0], p[1], pole, bw);
  Filter2p *biq_arr[2] = {&biq1, &biq2};
  for (int i = 0; i < 2; ++i) {
    const double w = std::abs(p[i]);
    const double q = w / (-2 * p[i].real());
    biq_arr[i]->set_type(Filter2p::Type_BAND_PASS);
    biq_arr[i]->set_freq(static_cast<float>(fc / w));
    biq_arr[i]->set_q(static_cast<float>(q));
    biq_arr[i]->set_reso(static_cast<float>(bw * q / w));
  }
}

} // namespace dsp
