#pragma once

#include "kiv/gesk/ParamDescInterface.h"
#include "kiv/gesk/ParamHelperDispNum.h"

namespace kiv::math {

// log10(1 + x * (10^c - 1)) / c: maps 0..1 onto 0..1 with a curvature of c
// decades; c = 0 gives x.
double pseudo_log10(double x, double c);

} // namespace kiv::math

namespace kiv::gesk {

// A volume whose public value is normalised: natural gain from 0 to val_max
// along an exponential curve of curvature_l10 decades, shown in dB.
class ParamTplVol : public ParamDescInterface {
public:
  // name is a "%1%" format receiving group_index.
  ParamTplVol(const char *name, double val_max, double curvature_l10, int group_index, const char *print_format);

  ParamHelperDispNum &use_disp_num() { return _phdn; }
  const ParamHelperDispNum &use_disp_num() const { return _phdn; }

protected:
  int do_get_prop(Prop &prop) const override;
  int do_conv_norm_to_nat(double norm, double &nat) const override;
  int do_conv_nat_to_norm(double nat, double &norm) const override;
  // val is normalised; the natural gain is clamped to the range before printing.
  int do_conv_to_str(double val, char *txt, long max_len) const override;
  // Gives a normalised value clamped to 0..1.
  int do_conv_from_str(const char *txt, double &val) const override;
  // The natural range.
  double do_get_val_min() const override;
  double do_get_val_max() const override;

private:
  double norm_to_nat(double norm) const;
  double nat_to_norm(double nat) const;

  Prop _prop;
  ParamHelperDispNum _phdn;
  const double _curvature_l10;
  const int _group_index;
};

} // namespace kiv::gesk
