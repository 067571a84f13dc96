#pragma once

#include <string>

namespace kiv::tolk {

// A double, written into statements in exponent form with 17 significant
// digits, so that reading the text back gives the same double.
class Real {
public:
  Real() = default;
  explicit Real(double val) : _val(val) {}
  Real(const Real &other) = default;
  Real &operator=(const Real &other) = default;
  virtual ~Real() = default;

  // 0, or Err_EXCEPTION with the value unchanged when the whole text is not
  // a number.
  int from_string(const std::string &txt);
  std::string to_string() const;

  double _val = 0;
};

} // namespace kiv::tolk
