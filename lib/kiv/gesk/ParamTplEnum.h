#pragma once

#include "kiv/gesk/ParamDescInterface.h"
#include "kiv/gesk/ParamHelperEnum.h"

namespace kiv::gesk {

// A discrete parameter choosing among named values; public value natural
// (the value's index).
class ParamTplEnum : public ParamDescInterface {
public:
  // val_names: the value names separated by line feeds, value i on line i.
  // name is a "%1%" format receiving group_index; print_format receives the value's name.
  ParamTplEnum(const char *val_names, const char *name, const char *unit, int group_index, const char *print_format);

protected:
  int do_get_prop(Prop &prop) const override;
  int do_conv_norm_to_nat(double norm, double &nat) const override;
  int do_conv_nat_to_norm(double nat, double &norm) const override;
  int do_conv_to_str(double val, char *txt, long max_len) const override;
  int do_conv_from_str(const char *txt, double &val) const override;
  double do_get_val_min() const override;
  double do_get_val_max() const override;

private:
  Prop _prop;
  ParamHelperEnum _phe;
  int _group_index;
};

} // namespace kiv::gesk
