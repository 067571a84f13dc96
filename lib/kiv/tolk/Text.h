#pragma once

#include <string>

namespace kiv::tolk {

// A text value (UTF-8). In an expression it is always a bound parameter.
class Text {
public:
  Text() = default;
  explicit Text(std::string val) : _val(std::move(val)) {}
  Text(const Text &other) = default;
  Text &operator=(const Text &other) = default;
  virtual ~Text() = default;

  void from_string(const std::string &txt) { _val = txt; }
  const std::string &to_string() const { return _val; }
  operator const std::string &() const { return _val; }

  std::string _val;
};

} // namespace kiv::tolk
