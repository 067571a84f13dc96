#pragma once

#include "kiv/txt/out/PrintInterface.h"

#include <string>

namespace kiv::txt::out {

// Formats into a string that it owns (allocates as the text grows).
class Print : public PrintInterface {
public:
  Print() = default;

  operator const std::string &() const { return _str; }

protected:
  void do_print_begin() override { _str.clear(); }
  void do_print_char(char c) override { _str.push_back(c); }
  void do_print_end() override {}
  void do_reset() override { _str.clear(); }
  bool do_is_truncated() const override { return false; }
  std::int32_t do_get_string_len() const override;

private:
  std::string _str;
};

} // namespace kiv::txt::out
