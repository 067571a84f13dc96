#include "kiv/math/IntMultiPrec.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

namespace {

using Int4 = kiv::math::IntMultiPrec<4>;
__extension__ typedef unsigned __int128 Uint128;

TEST(IntMultiPrec, SignedValuesKeepSignAndMagnitude) {
  const struct {
    int64_t val;
    uint64_t mag;
    bool neg;
  } case_arr[] = {
    {0, 0, false},
    {1, 1, false},
    {-1, 1, true},
    {INT64_MAX, uint64_t(INT64_MAX), false},
    {INT64_MIN, uint64_t(1) << 63, true},
  };
  for (const auto &c : case_arr) {
    Int4 x(c.val);
    EXPECT_EQ(x.get_val_abs_part(0), c.mag) << c.val;
    EXPECT_EQ(x.is_negative(), c.neg) << c.val;
    EXPECT_TRUE(x.is_headroom_empty());
  }
}

TEST(IntMultiPrec, ValuePlacedAtABitPositionReadsBackFromThere) {
  std::mt19937_64 rng(1);
  for (int pos = 0; pos <= Int4::NBR_BITS - 64; ++pos) {
    const uint64_t val = rng();
    Int4 x;
    x.set_val(val, pos);
    EXPECT_EQ(x.get_val_abs_part(pos), val) << pos;
    EXPECT_EQ(x.find_highest_bit_set(), pos + 63 - std::countl_zero(val)) << pos;
    // Bits below the number read as 0.
    EXPECT_EQ(x.get_val_abs_part(pos - 8), val << 8) << pos;
  }
  Int4 zero;
  EXPECT_EQ(zero.find_highest_bit_set(), -1);
  EXPECT_TRUE(zero.is_null());
}

TEST(IntMultiPrec, ShiftsMoveBitsAndRightShiftCanRoundHalfUp) {
  Int4 x;
  x.set_val(0b1011, 100);
  x.shift_right(99);
  EXPECT_EQ(x.get_val_abs_part(0), 0b10110u);
  x.shift_left(50);
  EXPECT_EQ(x.get_val_abs_part(50), 0b10110u);
  x.shift(-50);
  EXPECT_EQ(x.get_val_abs_part(0), 0b10110u);

  const struct {
    uint64_t val;
    int shift;
    uint64_t truncated;
    uint64_t rounded;
  } case_arr[] = {
    {0b1011, 1, 0b101, 0b110}, // dropped half: up
    {0b1010, 1, 0b101, 0b101}, // dropped 0
    {0b1001, 2, 0b10, 0b10},   // dropped quarter: down
    {0b1110, 2, 0b11, 0b100},  // dropped three quarters: up
  };
  for (const auto &c : case_arr) {
    Int4 t(int64_t(c.val));
    Int4 r(int64_t(c.val));
    t.shift_right(c.shift);
    r.shift_right(c.shift, true);
    EXPECT_EQ(t.get_val_abs_part(0), c.truncated) << c.val;
    EXPECT_EQ(r.get_val_abs_part(0), c.rounded) << c.val;
  }
}

TEST(IntMultiPrec, RightShiftKeepsTheCarryRoomOfTheTopWord) {
  // A sum that overflows the 112 bits sits in the top word's carry room; a
  // shift brings it back.
  Int4 a;
  a.set_val(uint64_t(1) << 63, 111 - 63);
  Int4 b = a;
  a.add_mag(b); // 2^112
  EXPECT_FALSE(a.is_headroom_empty());
  a.shift_right(28, true);
  EXPECT_TRUE(a.is_headroom_empty());
  EXPECT_EQ(a.find_highest_bit_set(), 84);
}

TEST(IntMultiPrec, SignedAddAndSubMatchPlainIntegers) {
  std::mt19937_64 rng(2);
  for (int i = 0; i < 2000; ++i) {
    const int64_t a = int64_t(rng() >> 2) - (int64_t(1) << 61);
    const int64_t b = int64_t(rng() >> 2) - (int64_t(1) << 61);
    Int4 x(a);
    x.add(Int4(b));
    Int4 y(a);
    y.sub(Int4(b));
    EXPECT_TRUE(x.comp_eq(Int4(a + b))) << a << " + " << b;
    EXPECT_TRUE(y.comp_eq(Int4(a - b))) << a << " - " << b;
  }
}

TEST(IntMultiPrec, FullProductMatchesA128BitReference) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 2000; ++i) {
    const uint64_t a = rng() >> (rng() % 64);
    const uint64_t b = rng() >> (rng() % 64);
    Int4 x;
    x.set(a, true);
    Int4 y;
    y.set(b, false);
    kiv::math::IntMultiPrec<8> prod;
    x.mul_mag(prod, y);
    const Uint128 ref = Uint128(a) * b;
    EXPECT_EQ(prod.get_val_abs_part(0), uint64_t(ref));
    EXPECT_EQ(prod.get_val_abs_part(64), uint64_t(ref >> 64));
    EXPECT_TRUE(prod.is_negative());
  }
}

TEST(IntMultiPrec, HighHalfOfTheProductIsRoundedAndPlaced) {
  // 2^a_pos * (2^111 + 2^b_pos): the top word of the product is word 7, so
  // words 4 to 7 (bits 112 and up) are kept, rounded on bit 111.
  const struct {
    int a_pos;
    int b_pos;
    uint64_t tail; // kept bits below the leading one
  } case_arr[] = {
    {111, 27, uint64_t(1) << 26}, // 2^138 is kept exactly
    {111, 0, 1},                  // 2^111 is half of the last kept bit: up
    {110, 0, 0},                  // 2^110 is less than half: dropped
  };
  for (const auto &c : case_arr) {
    Int4 a;
    a.set_val(1, c.a_pos);
    Int4 b;
    b.set_val(1, 111);
    Int4 extra;
    extra.set_val(1, c.b_pos);
    b.add_mag(extra);
    Int4 hi;
    EXPECT_EQ(hi.mul_high(a, b), 4) << c.a_pos << " " << c.b_pos;
    const int lead = c.a_pos + 111 - 4 * 28;
    EXPECT_EQ(hi.find_highest_bit_set(), lead);
    hi.clr_bits(lead, 1);
    EXPECT_EQ(hi.get_val_abs_part(0), c.tail) << c.a_pos << " " << c.b_pos;
  }
}

TEST(IntMultiPrec, RoundToKeepsTheLeadingBits) {
  const struct {
    uint64_t val;
    int bits;
    uint64_t expected;
  } case_arr[] = {
    {0b101101, 3, 0b110000}, // next bit 1: up
    {0b101011, 3, 0b101000}, // next bit 0: down
    {0b111100, 3, 0b1000000}, // carry into a new top bit
    {0b101, 8, 0b101},       // fewer bits than kept: unchanged
  };
  for (const auto &c : case_arr) {
    Int4 x(int64_t(c.val));
    x.round_to(c.bits);
    EXPECT_EQ(x.get_val_abs_part(0), c.expected) << c.val;
  }
}

TEST(IntMultiPrec, BitAccessAndComparisons) {
  Int4 x;
  x.set_bit(100);
  x.set_bit(3);
  EXPECT_TRUE(x.get_bit(100));
  EXPECT_FALSE(x.get_bit(99));
  EXPECT_EQ(x.find_size_words(), 4);
  x.clr_bits(50, 60);
  EXPECT_FALSE(x.get_bit(100));
  EXPECT_EQ(x.find_size_words(), 1);
  x.set_val_bits(60, 4, 0b1010);
  EXPECT_EQ(x.get_val_abs_part(60), 0b1010u);

  Int4 small(5);
  Int4 big(7);
  EXPECT_EQ(small.comp_magnitude(big), -1);
  EXPECT_EQ(big.comp_magnitude(small), 1);
  EXPECT_TRUE(small.is_lower_mag_than(big));
  Int4 neg_zero;
  neg_zero.set_sign(true);
  EXPECT_TRUE(neg_zero.comp_eq(Int4()));
  Int4 neg_five(-5);
  EXPECT_FALSE(neg_five.comp_eq(small));
  EXPECT_EQ(neg_five.comp_magnitude(small), 0);
}

TEST(IntMultiPrec, CarryRoomIsMovedUpByPropagation) {
  Int4 x;
  x.set_word(0, Int4::WORD_MASK + 2); // one carry into word 1
  EXPECT_FALSE(x.is_headroom_empty());
  EXPECT_FALSE(x.simulate_carry());
  Int4 y;
  y.copy_and_propagate_carry(x);
  EXPECT_TRUE(y.is_headroom_empty());
  EXPECT_EQ(y.get_word(0), 1u);
  EXPECT_EQ(y.get_word(1), 1u);

  Int4 full;
  for (int i = 0; i < 4; ++i) {
    full.set_word(i, Int4::WORD_MASK);
  }
  full.set_word(0, Int4::WORD_MASK + 1);
  EXPECT_TRUE(full.simulate_carry()); // the carry runs out of the top word
}

} // namespace
