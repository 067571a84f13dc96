#include "kiv/dsp/StereoLevel.h"

namespace kiv::dsp {

StereoLevel::StereoLevel(float l2l, float l2r, float r2l, float r2r) : _l2l(l2l), _l2r(l2r), _r2l(r2l), _r2r(r2r) {}

StereoLevel &StereoLevel::operator+=(const StereoLevel &other) {
  _l2l += other._l2l;
  _l2r += other._l2r;
  _r2l += other._r2l;
  _r2r += other._r2r;
  return *this;
}

StereoLevel &StereoLevel::operator-=(const StereoLevel &other) {
  _l2l -= other._l2l;
  _l2r -= other._l2r;
  _r2l -= other._r2l;
  _r2r -= other._r2r;
  return *this;
}

StereoLevel &StereoLevel::operator*=(float scale) {
  _l2l *= scale;
  _l2r *= scale;
  _r2l *= scale;
  _r2r *= scale;
  return *this;
}

bool StereoLevel::operator==(const StereoLevel &other) const {
  return _l2l == other._l2l && _l2r == other._l2r && _r2l == other._r2l && _r2r == other._r2r;
}

} // namespace kiv::dsp
