#pragma once

#include "kiv/txt/out/PrintInterface.h"

#include <string>

namespace kiv::txt::out {

// Formats into another formatter's device, passing the output of esc_print and
// esc_cat (literal text and arguments) through an escaping function; plain
// print and cat write unchanged.
class PrintTubeEscaper : public PrintInterface {
public:
  // Called for each escaped character; writes through print_dst.
  using EscFnc = void (*)(PrintTubeEscaper &esc, char c);

  PrintTubeEscaper(PrintInterface &dst, EscFnc esc_fnc);

  PrintTubeEscaper &esc_print(const char *fmt);
  PrintTubeEscaper &esc_cat(const char *fmt);

  // Write straight to the destination, for escaping functions.
  void print_dst(const char *txt);
  void print_dst(char c);

  // Escapes the five XML special characters as entities.
  static void escaper_xml(PrintTubeEscaper &esc, char c);
  // Replaces the five XML entities by their characters; any other "&...;" is
  // dropped; a "&" without a ";" after it keeps the rest unchanged.
  static std::string deescaper_xml(const std::string &txt);

protected:
  void do_print_begin() override;
  void do_print_char(char c) override;
  void do_print_end() override;
  void do_reset() override;
  bool do_is_truncated() const override;
  std::int32_t do_get_string_len() const override;

private:
  PrintInterface &_dst;
  EscFnc _esc_fnc;
  bool _esc_flag = false;
};

} // namespace kiv::txt::out
