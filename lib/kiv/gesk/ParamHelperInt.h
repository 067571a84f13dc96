#pragma once

#include "kiv/gesk/ParamInterface.h"

#include <cstdint>
#include <string>

namespace kiv::gesk {

// Conversions of an integer parameter: norm -> nat rounds half up, the
// text is the integer in a "%1%" format, parsed texts are clamped.
class ParamHelperInt {
public:
  void set_values(std::int64_t val_min, std::int64_t val_max);
  void set_print_format(const char *format_0);
  std::int64_t get_val_min() const { return _val_min; }
  std::int64_t get_val_max() const { return _val_max; }
  bool is_ok() const { return _val_max > _val_min; }

  // Range, discrete time and value domains, natural public value.
  void prefill_prop(ParamInterface::Prop &prop) const;

  double conv_norm_to_nat(double norm) const;
  // An empty range gives 0.
  double conv_nat_to_norm(double nat) const;
  // Rounded half up, saturated to the 64-bit range.
  static std::int64_t conv_nat_to_int(double nat);
  int conv_nat_to_str(double nat, char *txt, long max_len) const;
  // -14487 when the text holds no decimal integer.
  int conv_str_to_nat(const char *txt, double &nat) const;

private:
  std::int64_t _val_min = 0;
  std::int64_t _val_max = 1;
  std::string _print_format = "%1%";
};

} // namespace kiv::gesk
