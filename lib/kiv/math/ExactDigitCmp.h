#pragma once

// Exact comparison of a digit string in some base with a binary number
// mant * 2^exp2. The 112-bit arithmetic of the number conversions decides
// almost every case; this settles the few where a digit string lies so close
// to a rounding boundary (the midpoint between two doubles) that rounding
// errors could flip the decision, including exact ties. Works on the stack in
// a fixed work space, never allocates, any thread.

#include <cstdint>

namespace kiv::math {

class ExactDigitCmp {
public:
  // Returned when the numbers are too large for the fixed work space (never
  // for values within reach of a double).
  static constexpr int Res_UNDECIDED = 2;

  // x = 0.d1 d2 d3 ... * base^pos, the digits (0 to base - 1, most
  // significant first) read from src.next() until it returns a negative value.
  // Returns -1, 0 or 1 as x is below, equal to or above mant * 2^exp2 (mant > 0).
  template <class Src>
  static int compare(Src &src, int base, int64_t pos, uint64_t mant, int exp2);

  // x = val * base^exp.
  static int compare_int(uint64_t val, int base, int exp, uint64_t mant, int exp2);

private:
  // Unsigned integer of up to NBR_WORDS 32-bit words, least significant first.
  class Big {
  public:
    static constexpr int NBR_WORDS = 48;
    void set(uint64_t val);
    bool mul_small(uint32_t factor);
    bool shift_left(int nbr);
    int comp(const Big &other) const;
    void sub(const Big &other); // requires *this >= other
    bool is_zero() const { return _size == 0; }

  private:
    uint32_t _word_arr[NBR_WORDS] = {};
    int _size = 0; // words in use; the top one is non-zero
  };

  // num / den = mant * 2^exp2 / base^pos. False when it does not fit.
  static bool prepare(Big &num, Big &den, int base, int64_t pos, uint64_t mant, int exp2);
  // num = num * base; returns the quotient num / den (below base when
  // num < den on entry) and leaves the remainder in num.
  static int next_digit(Big &num, const Big &den, int base);
};

template <class Src>
int ExactDigitCmp::compare(Src &src, int base, int64_t pos, uint64_t mant, int exp2) {
  Big num;
  Big den;
  if (!prepare(num, den, base, pos, mant, exp2)) {
    return Res_UNDECIDED;
  }
  // x < base^pos, so a binary number of base^pos or more is larger.
  if (num.comp(den) >= 0) {
    return -1;
  }
  // Digit by digit against the expansion of num / den in the same base.
  for (;;) {
    const int digit = src.next();
    if (digit < 0) {
      return num.is_zero() ? 0 : -1;
    }
    if (num.is_zero()) {
      if (digit > 0) {
        return 1;
      }
      continue;
    }
    const int ref = next_digit(num, den, base);
    if (digit != ref) {
      return (digit < ref) ? -1 : 1;
    }
  }
}

} // namespace kiv::math
