#include "kiv/gesk/ParamTplVol.h"

#include "kiv/gesk/ParamName.h"

#include <cmath>

namespace kiv::math {

double pseudo_log10(double x, double c) {
  if (c == 0) {
    return x;
  }
  return std::log10(1 + x * (std::pow(10.0, c) - 1)) / c;
}

} // namespace kiv::math

namespace kiv::gesk {

namespace {

double clamp_val(double v, double lo, double hi) {
  if (std::isnan(v) || v < lo) {
    return lo;
  }
  return (v > hi) ? hi : v;
}

} // namespace

ParamTplVol::ParamTplVol(const char *name, double val_max, double curvature_l10, int group_index,
                         const char *print_format)
    : _curvature_l10(curvature_l10), _group_index(group_index) {
  _prop._name = ParamName_format(name, group_index);
  _prop._unit = "dB";
  _prop._predef = kiv::smev::PluginDsp::ParamPredef_VOLUME;
  _prop._type = kiv::smev::PluginDsp::ParamType_LIN_VOLUME;
  _prop._val_public = kiv::smev::PluginDsp::ParamPublicVal_NORMALISED;
  _prop._min_val = 0;
  _prop._max_val = val_max;
  _phdn.set_range(0, val_max);
  _phdn.set_print_format(print_format);
  _phdn.set_preset(ParamHelperDispNum::Preset_DB);
}

double ParamTplVol::norm_to_nat(double norm) const {
  const double k = _curvature_l10 * std::log(10.0);
  if (k == 0) {
    return _prop._max_val * norm;
  }
  return _prop._max_val * std::expm1(k * norm) / std::expm1(k);
}

double ParamTplVol::nat_to_norm(double nat) const {
  if (_prop._max_val == 0) {
    return 0.0;
  }
  return kiv::math::pseudo_log10(nat / _prop._max_val, _curvature_l10);
}

int ParamTplVol::do_get_prop(Prop &prop) const {
  prop = _prop;
  return 0;
}

int ParamTplVol::do_conv_norm_to_nat(double norm, double &nat) const {
  nat = norm_to_nat(norm);
  return 0;
}

int ParamTplVol::do_conv_nat_to_norm(double nat, double &norm) const {
  norm = nat_to_norm(nat);
  return 0;
}

int ParamTplVol::do_conv_to_str(double val, char *txt, long max_len) const {
  const double nat = clamp_val(norm_to_nat(val), _prop._min_val, _prop._max_val);
  return _phdn.conv_to_str(nat, txt, max_len);
}

int ParamTplVol::do_conv_from_str(const char *txt, double &val) const {
  double nat = 0;
  const int ret = _phdn.conv_from_str(txt, nat);
  if (ret == 0) {
    val = clamp_val(nat_to_norm(nat), 0, 1);
  }
  return ret;
}

double ParamTplVol::do_get_val_min() const {
  return 0;
}

double ParamTplVol::do_get_val_max() const {
  return _prop._max_val;
}

} // namespace kiv::gesk
