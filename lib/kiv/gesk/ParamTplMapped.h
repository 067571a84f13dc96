#pragma once

#include "kiv/gesk/ParamDescInterface.h"
#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/gesk/ParamName.h"

#include <cmath>

namespace kiv::gesk {

// A parameter whose public value is normalised and mapped onto a curved
// natural range by M (conv_norm_to_nat and conv_nat_to_norm); the display
// helper's range bounds the natural values.
template <class M>
class ParamTplMapped : public ParamDescInterface {
public:
  // name is a "%1%" format receiving group_index.
  ParamTplMapped(double val_min, double val_max, const char *name, const char *unit, ParamHelperDispNum::Preset preset,
                 int group_index, const char *print_format)
      : _group_index(group_index) {
    _phdn.set_range(val_min, val_max);
    _phdn.set_print_format(print_format);
    _phdn.set_preset(preset);
    _prop._name = ParamName_format(name, group_index);
    _prop._unit = (unit != nullptr) ? unit : "";
    _prop._val_public = kiv::smev::PluginDsp::ParamPublicVal_NORMALISED;
    _prop._min_val = _phdn.get_val_min();
    _prop._max_val = _phdn.get_val_max();
  }

  void set_type(kiv::smev::PluginDsp::ParamType type) { _prop._type = type; }
  M &use_mapper() { return _mapper; }
  const M &use_mapper() const { return _mapper; }
  ParamHelperDispNum &use_disp_num() { return _phdn; }
  const ParamHelperDispNum &use_disp_num() const { return _phdn; }

protected:
  int do_get_prop(Prop &prop) const override {
    prop = _prop;
    return 0;
  }
  int do_conv_norm_to_nat(double norm, double &nat) const override {
    nat = clamp(_mapper.conv_norm_to_nat(norm), _phdn.get_val_min(), _phdn.get_val_max());
    return 0;
  }
  int do_conv_nat_to_norm(double nat, double &norm) const override {
    norm = clamp(_mapper.conv_nat_to_norm(nat), 0, 1);
    return 0;
  }
  // val is normalised.
  int do_conv_to_str(double val, char *txt, long max_len) const override {
    const double nat = clamp(_mapper.conv_norm_to_nat(val), _phdn.get_val_min(), _phdn.get_val_max());
    return _phdn.conv_to_str(nat, txt, max_len);
  }
  // Gives a normalised value.
  int do_conv_from_str(const char *txt, double &val) const override {
    double nat = 0;
    const int ret = _phdn.conv_from_str(txt, nat);
    if (ret == 0) {
      val = clamp(_mapper.conv_nat_to_norm(nat), 0, 1);
    }
    return ret;
  }
  // The normalised range.
  double do_get_val_min() const override { return 0.0; }
  double do_get_val_max() const override { return 1.0; }

private:
  static double clamp(double v, double lo, double hi) {
    if (std::isnan(v) || v < lo) {
      return lo;
    }
    return (v > hi) ? hi : v;
  }

  Prop _prop;
  M _mapper;
  ParamHelperDispNum _phdn;
  int _group_index;
};

} // namespace kiv::gesk
