#include "kiv/gesk/ParamTplLin.h"

#include "kiv/gesk/ParamName.h"

namespace kiv::gesk {

ParamTplLin::ParamTplLin(double val_min, double val_max, const char *name, const char *unit, int group_index,
                         const char *print_format)
    : _group_index(group_index) {
  _prop._name = ParamName_format(name, group_index);
  _prop._unit = (unit != nullptr) ? unit : "";
  _prop._min_val = val_min;
  _prop._max_val = val_max;
  _prop._val_public = kiv::smev::PluginDsp::ParamPublicVal_NATURAL;
  _phdn.set_range(val_min, val_max);
  _phdn.set_print_format(print_format);
  _phdn.set_preset(ParamHelperDispNum::Preset_FLOAT_STD);
}

int ParamTplLin::do_get_prop(Prop &prop) const {
  prop = _prop;
  return 0;
}

int ParamTplLin::do_conv_norm_to_nat(double norm, double &nat) const {
  const double lo = _phdn.get_val_min();
  nat = lo + (_phdn.get_val_max() - lo) * norm;
  return 0;
}

int ParamTplLin::do_conv_nat_to_norm(double nat, double &norm) const {
  const double lo = _phdn.get_val_min();
  const double width = _phdn.get_val_max() - lo;
  norm = (width != 0) ? (nat - lo) / width : 0.0;
  return 0;
}

int ParamTplLin::do_conv_to_str(double val, char *txt, long max_len) const {
  return _phdn.conv_to_str(val, txt, max_len);
}

int ParamTplLin::do_conv_from_str(const char *txt, double &val) const {
  return _phdn.conv_from_str(txt, val);
}

double ParamTplLin::do_get_val_min() const {
  return _phdn.get_val_min();
}

double ParamTplLin::do_get_val_max() const {
  return _phdn.get_val_max();
}

} // namespace kiv::gesk
