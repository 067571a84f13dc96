#pragma once

#include "kiv/gesk/ParamDescInterface.h"

#include <string>

namespace kiv::gesk {

// A pan position: natural value -1 (left) to 1 (right), public value
// natural. Printed as "Center" or a side label and a percentage
// ("L  50"); read back from the same, any text holding a "c" being the
// centre.
class ParamTplPan : public ParamDescInterface {
public:
  // name_pattern is a "%1%" format receiving index.
  ParamTplPan(const char *name_pattern, int index, const char *label_left, const char *label_right);

protected:
  int do_get_prop(Prop &prop) const override;
  int do_conv_norm_to_nat(double norm, double &nat) const override;
  int do_conv_nat_to_norm(double nat, double &norm) const override;
  // -14499 when fewer than 5 characters fit or the text does not fit,
  // -14484 outside [-1, 1].
  int do_conv_to_str(double val, char *txt, long max_len) const override;
  // -14487 when the text holds no label or no number after it.
  int do_conv_from_str(const char *txt, double &val) const override;
  double do_get_val_min() const override { return -1; }
  double do_get_val_max() const override { return 1; }

private:
  Prop _prop;
  std::string _label_left;
  std::string _label_right;
};

} // namespace kiv::gesk
