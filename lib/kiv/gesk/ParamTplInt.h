#pragma once

#include "kiv/gesk/ParamDescInterface.h"
#include "kiv/gesk/ParamHelperInt.h"

#include <cstdint>

namespace kiv::gesk {

// A discrete parameter taking the integers from val_min to val_max; public
// value natural.
class ParamTplInt : public ParamDescInterface {
public:
  // name is a "%1%" format receiving group_index; print_format receives the integer.
  ParamTplInt(std::int64_t val_min, std::int64_t val_max, const char *name, const char *unit, int group_index,
              const char *print_format);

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
  ParamHelperInt _phi;
  int _group_index;
};

} // namespace kiv::gesk
