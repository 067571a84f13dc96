#include "kiv/gesk/ParamMapLogPiecewise.h"

#include <cmath>

namespace kiv::gesk {

void ParamMapLogPiecewise::set_first_value(double nat) {
  Segment seg;
  seg._val_l_nat = nat;
  _seg_list.push_back(seg);
}

void ParamMapLogPiecewise::add_segment(double norm, double nat) {
  if (_seg_list.empty()) {
    return;
  }
  if (_seg_list.size() > 1 || _seg_list.back()._val_u_norm > 0) {
    Segment seg;
    seg._val_l_norm = _seg_list.back()._val_u_norm;
    seg._val_l_nat = _seg_list.back()._val_u_nat;
    _seg_list.push_back(seg);
  }
  Segment &seg = _seg_list.back();
  seg._val_u_norm = norm;
  seg._val_u_nat = nat;
  seg._a_no2na = (std::log(nat) - std::log(seg._val_l_nat)) / (norm - seg._val_l_norm);
  seg._b_no2na = std::log(seg._val_l_nat) - seg._val_l_norm * seg._a_no2na;
}

bool ParamMapLogPiecewise::is_ok() const {
  return !_seg_list.empty() && _seg_list.back()._val_u_norm == 1;
}

double ParamMapLogPiecewise::conv_norm_to_nat(double norm) const {
  if (_seg_list.empty()) {
    return 0;
  }
  std::size_t i = 0;
  while (i + 1 < _seg_list.size() && _seg_list[i]._val_u_norm < norm) {
    ++i;
  }
  const Segment &seg = _seg_list[i];
  double nat = std::exp(seg._a_no2na * norm + seg._b_no2na);
  const double lo = get_val_min();
  const double hi = get_val_max();
  if (std::isnan(nat) || nat < lo) {
    nat = lo;
  } else if (nat > hi) {
    nat = hi;
  }
  return nat;
}

double ParamMapLogPiecewise::conv_nat_to_norm(double nat) const {
  if (_seg_list.empty()) {
    return 0;
  }
  std::size_t i = 0;
  while (i + 1 < _seg_list.size() && _seg_list[i]._val_u_nat < nat) {
    ++i;
  }
  const Segment &seg = _seg_list[i];
  double norm = (std::log(nat) - seg._b_no2na) / seg._a_no2na;
  if (std::isnan(norm) || norm < 0) {
    norm = 0;
  } else if (norm > 1) {
    norm = 1;
  }
  return norm;
}

double ParamMapLogPiecewise::get_val_min() const {
  return _seg_list.empty() ? 0.0 : _seg_list.front()._val_l_nat;
}

double ParamMapLogPiecewise::get_val_max() const {
  return _seg_list.empty() ? 0.0 : _seg_list.back()._val_u_nat;
}

} // namespace kiv::gesk
