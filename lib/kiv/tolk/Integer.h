#pragma once

#include <cstdint>
#include <string>

namespace kiv::tolk {

// A signed 64-bit value, written into statements in decimal.
class Integer {
public:
  Integer() = default;
  explicit Integer(std::int64_t val) : _val(val) {}
  Integer(const Integer &other) = default;
  Integer &operator=(const Integer &other) = default;
  virtual ~Integer() = default;

  // Decimal digits with an optional "-"; 0, or Err_EXCEPTION with the value
  // unchanged for anything else (trailing characters, overflow).
  int from_string(const std::string &txt);
  std::string to_string() const;

  std::int64_t _val = 0;
};

} // namespace kiv::tolk
