#pragma once

#include "kiv/gesk/ParamInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::gesk {

// Conversions of an enumerated parameter: value i is the i-th name. A text
// is read as the first name found anywhere in it (case-insensitive), else
// as the value's number.
class ParamHelperEnum {
public:
  // Extends the list when needed; a negative index is ignored.
  void add_item(long index, const char *name);
  void set_print_format(const char *format_0);
  double get_val_min() const { return 0; }
  double get_val_max() const { return double(_name_list.size()) - 1; }
  bool check_length(long n) const { return long(_name_list.size()) == n; }
  bool is_ok() const { return _name_list.size() >= 2; }

  // Range 0 to count - 1, discrete domains, natural public value.
  void prefill_prop(ParamInterface::Prop &prop) const;

  double conv_norm_to_nat(double norm) const;
  // Fewer than two values give 0.
  double conv_nat_to_norm(double nat) const;
  static std::int64_t conv_nat_to_int(double nat);
  // A value outside the list gives -14484 and an empty text.
  int conv_nat_to_str(double nat, char *txt, long max_len) const;
  // -14487 when no name occurs and the text is no value number; a text that
  // is not valid UTF-8 gives the search's error.
  int conv_str_to_nat(const char *txt, double &nat) const;

private:
  std::vector<std::string> _name_list;
  std::string _print_format = "%1%";
};

} // namespace kiv::gesk
