#include "kiv/gesk/ParamTplEnum.h"

#include "kiv/gesk/ParamName.h"

#include <string>

namespace kiv::gesk {

ParamTplEnum::ParamTplEnum(const char *val_names, const char *name, const char *unit, int group_index,
                           const char *print_format)
    : _group_index(group_index) {
  const std::string names = (val_names != nullptr) ? val_names : "";
  long index = 0;
  std::size_t beg = 0;
  for (;;) {
    const std::size_t end = names.find('\n', beg);
    _phe.add_item(index, names.substr(beg, end - beg).c_str());
    ++index;
    if (end == std::string::npos) {
      break;
    }
    beg = end + 1;
  }
  _phe.set_print_format(print_format);
  _prop._name = ParamName_format(name, group_index);
  _prop._unit = (unit != nullptr) ? unit : "";
  _phe.prefill_prop(_prop);
}

int ParamTplEnum::do_get_prop(Prop &prop) const {
  prop = _prop;
  return 0;
}

int ParamTplEnum::do_conv_norm_to_nat(double norm, double &nat) const {
  nat = _phe.conv_norm_to_nat(norm);
  return 0;
}

int ParamTplEnum::do_conv_nat_to_norm(double nat, double &norm) const {
  norm = _phe.conv_nat_to_norm(nat);
  return 0;
}

int ParamTplEnum::do_conv_to_str(double val, char *txt, long max_len) const {
  return _phe.conv_nat_to_str(val, txt, max_len);
}

int ParamTplEnum::do_conv_from_str(const char *txt, double &val) const {
  return _phe.conv_str_to_nat(txt, val);
}

double ParamTplEnum::do_get_val_min() const {
  return _phe.get_val_min();
}

double ParamTplEnum::do_get_val_max() const {
  return _phe.get_val_max();
}

} // namespace kiv::gesk
