#include "kiv/gesk/ParamTplInt.h"

#include "kiv/gesk/ParamName.h"

namespace kiv::gesk {

ParamTplInt::ParamTplInt(std::int64_t val_min, std::int64_t val_max, const char *name, const char *unit,
                         int group_index, const char *print_format)
    : _group_index(group_index) {
  _phi.set_values(val_min, val_max);
  _phi.set_print_format(print_format);
  _prop._name = ParamName_format(name, group_index);
  _prop._unit = (unit != nullptr) ? unit : "";
  _phi.prefill_prop(_prop);
}

int ParamTplInt::do_get_prop(Prop &prop) const {
  prop = _prop;
  return 0;
}

int ParamTplInt::do_conv_norm_to_nat(double norm, double &nat) const {
  nat = _phi.conv_norm_to_nat(norm);
  return 0;
}

int ParamTplInt::do_conv_nat_to_norm(double nat, double &norm) const {
  norm = _phi.conv_nat_to_norm(nat);
  return 0;
}

int ParamTplInt::do_conv_to_str(double val, char *txt, long max_len) const {
  return _phi.conv_nat_to_str(val, txt, max_len);
}

int ParamTplInt::do_conv_from_str(const char *txt, double &val) const {
  return _phi.conv_str_to_nat(txt, val);
}

double ParamTplInt::do_get_val_min() const {
  return double(_phi.get_val_min());
}

double ParamTplInt::do_get_val_max() const {
  return double(_phi.get_val_max());
}

} // namespace kiv::gesk
