#pragma once

// Fixed-size sign-magnitude integer of N words. Each 32-bit word holds 28
// bits of the magnitude, least significant word first; the upper 4 bits of a
// word are carry room and are 0 in normal form, so magnitudes reach
// N * 28 bits. Lives on the stack and never allocates; safe on any thread.
//
// Bit positions count from the least significant bit of word 0. Operations
// that take another number expect it in normal form unless said otherwise.

#include <cstdint>

namespace kiv::math {

template <int N>
class IntMultiPrec {
public:
  static_assert(N >= 1, "at least one word");

  static constexpr int NBR_WORDS = N;
  static constexpr int BITS_PER_WORD = 28;
  static constexpr int NBR_BITS = N * BITS_PER_WORD;
  static constexpr uint32_t WORD_MASK = (uint32_t(1) << BITS_PER_WORD) - 1;

  IntMultiPrec() = default;
  explicit IntMultiPrec(int64_t val) { set(val); }

  // Sign and magnitude from a signed value (the most negative one included).
  void set(int64_t val);
  void set(uint64_t mag, bool neg_flag);
  // Magnitude = val shifted left by pos bits (right when pos < 0); bits that
  // fall outside are lost. The sign is kept.
  void set_val(uint64_t val, int pos);
  // Bits pos to pos + 63 of the magnitude (bits outside the number read as 0).
  uint64_t get_val_abs_part(int pos) const;

  // -1 for zero.
  int find_highest_bit_set() const;
  bool is_null() const;
  bool is_negative() const { return _neg_flag; }
  void neg() { _neg_flag = !_neg_flag; }
  void set_sign(bool neg_flag) { _neg_flag = neg_flag; }
  void clear();
  void clear_and_keep_sign();

  bool get_bit(int pos) const;
  void set_bit(int pos);
  // Writes the nbr (0 to 32) lowest bits of val at pos.
  void set_val_bits(int pos, int nbr, uint32_t val);
  // Clears the bits pos to pos + nbr - 1.
  void clr_bits(int pos, int nbr);

  // Bits moved beyond NBR_BITS are lost.
  void shift_left(int nbr);
  // With round_flag, half of the last dropped bit is added (round half up).
  void shift_right(int nbr, bool round_flag = false);
  // Left for nbr > 0, right (truncating) for nbr < 0.
  void shift(int nbr);
  // Whole-word left shift; the caller guarantees that no non-zero word falls off.
  void shift_left_words_nocheck(int nbr_words);

  // Magnitude arithmetic; signs are not looked at and this sign is kept.
  // A carry out of the top word stays in its carry room.
  void add_mag(const IntMultiPrec &other);
  // |this| -= |other|; requires |this| >= |other|.
  void sub_mag(const IntMultiPrec &other);
  // |this| = |other| - |this|; requires |other| >= |this|.
  void sub_mag_inv(const IntMultiPrec &other);
  // Exact product of the magnitudes into res (M >= 2 N words), sign of the product.
  template <int M>
  void mul_mag(IntMultiPrec<M> &res, const IntMultiPrec &other) const;
  // This = the N words of prod from its highest non-zero word down, rounded
  // half up on the word below. Returns the index in prod of the lowest word
  // kept, so that prod ~= this * 2^(28 * result). The sign is taken from prod.
  template <int M>
  int mul_normalise(const IntMultiPrec<M> &prod);
  // mul_mag of a and b followed by mul_normalise; same result.
  int mul_high(const IntMultiPrec &a, const IntMultiPrec &b);

  // Signed arithmetic.
  void add(const IntMultiPrec &other);
  void sub(const IntMultiPrec &other);

  // Brings a number whose words use their carry room back to normal form.
  void normalise() { propagate_carry(); }
  // Keeps the nbr_bits most significant bits, rounding half up on the next
  // one; the rounding may carry into a new top bit.
  void round_to(int nbr_bits);

  // Moves the carry room of every word into the next one (the top word keeps its own).
  void propagate_carry();
  void copy_and_propagate_carry(const IntMultiPrec &other);
  // True when propagate_carry would leave a carry in the top word's carry room.
  bool simulate_carry() const;

  // Equal values (zeros of either sign are equal).
  bool comp_eq(const IntMultiPrec &other) const;
  // -1, 0 or 1 comparing the magnitudes.
  int comp_magnitude(const IntMultiPrec &other) const;
  bool is_lower_mag_than(const IntMultiPrec &other) const { return comp_magnitude(other) < 0; }

  // Number of words up to the highest non-zero one (0 for zero).
  int find_size_words() const;
  bool is_headroom_empty() const;

  uint32_t get_word(int idx) const { return _word_arr[idx]; }
  void set_word(int idx, uint32_t val) { _word_arr[idx] = val; }

private:
  template <int M>
  friend class IntMultiPrec;

  uint32_t _word_arr[N] = {};
  bool _neg_flag = false;
};

} // namespace kiv::math

#include "kiv/math/IntMultiPrec.hpp"
