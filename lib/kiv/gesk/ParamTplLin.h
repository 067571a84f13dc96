#pragma once

#include "kiv/gesk/ParamDescInterface.h"
#include "kiv/gesk/ParamHelperDispNum.h"

namespace kiv::gesk {

// A continuous parameter whose natural value is linear in the normalised
// one; public value natural, shown by a numeric display helper.
class ParamTplLin : public ParamDescInterface {
public:
  // name is a "%1%" format receiving group_index.
  ParamTplLin(double val_min, double val_max, const char *name, const char *unit, int group_index,
              const char *print_format);

  void set_dir(kiv::smev::PluginDsp::ParamDir dir) { _prop._dir = dir; }
  void set_type(kiv::smev::PluginDsp::ParamType type) { _prop._type = type; }
  ParamHelperDispNum &use_disp_num() { return _phdn; }
  const ParamHelperDispNum &use_disp_num() const { return _phdn; }

protected:
  int do_get_prop(Prop &prop) const override;
  int do_conv_norm_to_nat(double norm, double &nat) const override;
  // An empty range gives 0.
  int do_conv_nat_to_norm(double nat, double &norm) const override;
  int do_conv_to_str(double val, char *txt, long max_len) const override;
  // Clamped to the display helper's range.
  int do_conv_from_str(const char *txt, double &val) const override;
  double do_get_val_min() const override;
  double do_get_val_max() const override;

private:
  Prop _prop;
  ParamHelperDispNum _phdn;
  int _group_index;
};

} // namespace kiv::gesk
