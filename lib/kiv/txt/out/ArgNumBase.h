#pragma once

#include "kiv/txt/out/ArgBase.h"

#include <cstdint>

namespace kiv::txt::out {

// Shared layout of numbers: fill, sign and grouped digits. A derived renderer
// tells how many characters the value takes, writes its sign and writes digits
// by position (the units digit is position 0, higher digits count up).
class ArgNumBase : public ArgBase {
public:
  ArgNumBase(DevInterface &out, const FmtInfo &fmt) : ArgBase(out, fmt) {}

  long get_nbr_displayed_chars() const { return do_get_nbr_displayed_chars(); }

protected:
  // All characters of the rendered value, sign and separators included, fill excluded.
  virtual long do_get_nbr_displayed_chars() const = 0;
  // Writes the sign character, or nothing when the value shows none.
  virtual void do_print_number_sign() = 0;
  // Writes nbr_digits digits from position pos_first downwards, without separators.
  virtual void do_print_digit_sequence(long pos_first, long nbr_digits) = 0;

  void print_number_sign() { do_print_number_sign(); }
  void print_digit_sequence(long pos_first, long nbr_digits) { do_print_digit_sequence(pos_first, nbr_digits); }

  // Sets the fill counts and characters from the options and
  // get_nbr_displayed_chars(). Call only for a displayable value.
  void format_filler();
  // Writes the fill before the value and the sign: a zero fill follows the
  // sign, any other fill precedes it. grouped_len is the number of characters
  // of the grouped digit run that follows (digits and separators); a zero fill
  // continues its grouping.
  void print_filler_and_sign(long grouped_len);
  // Writes nbr_digits digits from pos_first downwards, grouped by the group
  // size counted from the last of them, groups separated by one space.
  void print_grouped_digits(long pos_first, long nbr_digits);
  void print_filler_after();
  // Characters that nbr_digits take once grouped.
  long compute_grouped_len(long nbr_digits) const;
  void print_chars(char c, long nbr);

  std::int32_t _nbr_fill_before = 0;
  std::int32_t _nbr_fill_after = 0;
  char _fill_char_before = ' ';
  char _fill_char_after = ' ';
};

} // namespace kiv::txt::out
