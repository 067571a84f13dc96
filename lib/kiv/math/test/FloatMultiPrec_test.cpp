#include "kiv/math/FloatMultiPrec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace {

using Float = kiv::math::FloatMultiPrec<4>;

uint64_t bits_of(double x) { return std::bit_cast<uint64_t>(x); }

// Random finite doubles spread over the whole exponent range, subnormals included.
double random_double(std::mt19937_64 &rng) {
  for (;;) {
    const double x = std::bit_cast<double>(rng());
    if (std::isfinite(x)) {
      return x;
    }
  }
}

TEST(FloatMultiPrec, DoublesConvertExactlyBothWays) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 5000; ++i) {
    const double x = (i % 4 == 0) ? std::bit_cast<double>(rng() & 0x800FFFFFFFFFFFFFull) : random_double(rng);
    EXPECT_EQ(bits_of(Float(x).to_dbl()), bits_of(x == 0.0 ? 0.0 : x)) << x;
  }
  const double edge_arr[] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(), -1.0, 1.0};
  for (double x : edge_arr) {
    EXPECT_EQ(Float(x).to_dbl(), x);
  }
}

TEST(FloatMultiPrec, NanAndInfinitiesRaise) {
  const double bad_arr[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double bad : bad_arr) {
    try {
      Float f(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::math::FloatMultiPrec::from_dbl(): provided data is NaN");
    }
  }
}

TEST(FloatMultiPrec, ZeroHasAnEmptyMantissaAndExponentZero) {
  const Float pos(0.0);
  const Float neg(-0.0);
  EXPECT_TRUE(pos.is_zero());
  EXPECT_TRUE(neg.is_zero());
  EXPECT_EQ(neg.get_exp(), 0);
  EXPECT_TRUE(pos == neg);
  EXPECT_EQ(bits_of(neg.to_dbl()), bits_of(0.0)); // zero gives +0.0
  EXPECT_TRUE(Float(0).is_zero());
}

TEST(FloatMultiPrec, ToDoubleRoundsHalfUpAndHandlesTheRangeEnds) {
  const double one_ulp = std::ldexp(1.0, -52);
  Float x(1.0);
  Float half_ulp;
  half_ulp.exp2_int(-53);
  x += half_ulp; // exactly between 1 and 1 + ulp
  EXPECT_EQ(x.to_dbl(), 1.0 + one_ulp);
  Float y(-1.0);
  y -= half_ulp;
  EXPECT_EQ(y.to_dbl(), -1.0 - one_ulp); // up in magnitude

  Float big;
  big.exp2_int(1024);
  EXPECT_EQ(big.to_dbl(), std::numeric_limits<double>::infinity());
  big.neg();
  EXPECT_EQ(big.to_dbl(), -std::numeric_limits<double>::infinity());

  // Just below 2^1024, above the midpoint after the largest double: infinity.
  Float near_top(std::numeric_limits<double>::max());
  Float quarter;
  quarter.exp2_int(970);
  near_top += quarter; // max + ulp / 2
  EXPECT_EQ(near_top.to_dbl(), std::numeric_limits<double>::infinity());

  const struct {
    int exp2;
    double expected;
  } tiny_arr[] = {
    {-1074, std::numeric_limits<double>::denorm_min()},
    {-1075, std::numeric_limits<double>::denorm_min()}, // the tie rounds up
    {-1076, 0.0},
    {-1100, 0.0},
  };
  for (const auto &c : tiny_arr) {
    Float t;
    t.exp2_int(c.exp2);
    EXPECT_EQ(bits_of(t.to_dbl()), bits_of(c.expected)) << c.exp2;
  }
}

TEST(FloatMultiPrec, SumsAndProductsThatFitTheMantissaAreExact) {
  // Operands of 40 significant bits: the exact product (p + err, by fma) and
  // the exact sum of operands less than 2^20 apart (s + err, by Fast2Sum)
  // both fit the at least 85 bits of the mantissa.
  std::mt19937_64 rng(12);
  for (int i = 0; i < 3000; ++i) {
    const double a = std::ldexp(double(int64_t(rng() >> 24) - (int64_t(1) << 39)), int(rng() % 200) - 100);
    const double b = std::ldexp(double(int64_t(rng() >> 24) - (int64_t(1) << 39)), int(rng() % 200) - 100);
    const double p = a * b;
    const double err = std::fma(a, b, -p);
    EXPECT_TRUE(Float(a) * Float(b) == Float(p) + Float(err)) << a << " * " << b;
    const double c = b * std::ldexp(1.0, std::ilogb(a) - std::ilogb(b) + int(rng() % 40) - 20);
    const double s = a + c;
    const double s_err = (std::fabs(a) > std::fabs(c)) ? c - (s - a) : a - (s - c);
    EXPECT_TRUE(Float(a) + Float(c) == Float(s) + Float(s_err)) << a << " + " << c;
    EXPECT_TRUE(Float(a) - Float(c) + Float(c) == Float(a)) << a << " - " << c;
  }
}

TEST(FloatMultiPrec, DivisionIsAccurateFarBeyondDoubles) {
  const struct {
    int num;
    int den;
  } case_arr[] = {{1, 3}, {2, 7}, {-10, 9}, {1, 10}, {123456789, 1000}};
  for (const auto &c : case_arr) {
    const Float q = Float(c.num) / Float(c.den);
    const Float back = q * Float(c.den);
    const Float diff = back - Float(c.num);
    EXPECT_TRUE(diff.is_zero() || diff.compute_log2_int() < Float(c.num).compute_log2_int() - 80)
      << c.num << "/" << c.den;
    EXPECT_EQ(q.to_dbl(), double(c.num) / c.den);
  }
  Float inv(8);
  inv.recip();
  EXPECT_TRUE(inv == Float(0.125));
  EXPECT_THROW(Float().recip(), std::runtime_error);
}

TEST(FloatMultiPrec, ComparisonsFollowTheValues) {
  const double val_arr[] = {-1e300, -2.5, -1e-300, 0.0, 1e-300, 3.0, 1e300};
  for (double a : val_arr) {
    for (double b : val_arr) {
      EXPECT_EQ(Float(a) < Float(b), a < b) << a << " " << b;
      EXPECT_EQ(Float(a) > Float(b), a > b) << a << " " << b;
      EXPECT_EQ(Float(a) == Float(b), a == b) << a << " " << b;
    }
  }
  EXPECT_FALSE(Float(-0.0) < Float(0.0));
}

TEST(FloatMultiPrec, PowersOfTwoAreExact) {
  for (int n : {-1074, -1022, -100, -29, -28, -27, -1, 0, 1, 27, 28, 29, 100, 1023}) {
    Float p;
    p.exp2_int(n);
    EXPECT_EQ(p.to_dbl(), std::ldexp(1.0, n)) << n;
    EXPECT_EQ(p.compute_log2_int(), n);
    Float s(3.0);
    s.scale2_int(n);
    EXPECT_TRUE(s == Float(3.0) * p) << n;
    s.scale2_int(-n);
    EXPECT_TRUE(s == Float(3.0)) << n;
  }
  EXPECT_EQ(Float(0.75).compute_log2_int(), -1);
  EXPECT_EQ(Float(-8.0).compute_log2_int(), 3);
}

TEST(FloatMultiPrec, ResultsBelowTheExponentRangeBecomeZero) {
  Float tiny;
  tiny.exp2_int(-28 * 70000000);
  EXPECT_FALSE(tiny.is_zero());
  tiny *= tiny; // far below -76695843 words
  EXPECT_TRUE(tiny.is_zero());
  EXPECT_EQ(tiny.get_exp(), 0);
}

TEST(FloatMultiPrec, FloorAndCeilRoundTowardTheInfinities) {
  const double val_arr[] = {2.5, -2.5, 0.25, -0.25, 7.0, -7.0, 1e20 + 0.5, 4503599627370495.5, -4503599627370495.5};
  for (double x : val_arr) {
    EXPECT_EQ(Float(x).floor().to_dbl(), std::floor(x)) << x;
    EXPECT_EQ(Float(x).ceil().to_dbl(), std::ceil(x)) << x;
  }
  // A fraction far below double precision still counts.
  Float just_above(5);
  Float tiny;
  tiny.exp2_int(-75);
  just_above += tiny;
  EXPECT_TRUE(just_above.floor() == Float(5));
  EXPECT_TRUE(just_above.ceil() == Float(6));
  just_above.neg();
  EXPECT_TRUE(just_above.floor() == Float(-6));
}

TEST(FloatMultiPrec, Log2OfPowersIsExactAndOfOthersClose) {
  EXPECT_TRUE(Float(1024.0).log2() == Float(10));
  EXPECT_TRUE(Float(0.125).log2() == Float(-3));
  // log2(10) = 3.32192809488736234787031942948939017586...
  const Float lg = Float(10).log2();
  const Float ref = (Float(332192809) * kiv::math::ipow(Float(10), 24) +
                     Float(488736234787031942948939.0)) * kiv::math::ipow(Float(10), -32);
  const Float diff = lg - ref;
  EXPECT_TRUE(diff.is_zero() || diff.compute_log2_int() < -70);
  EXPECT_THROW(Float().log2(), std::runtime_error);
}

TEST(FloatMultiPrec, RoundFirstMantissaBitsKeepsTheLeadingBits) {
  Float x(0b101101);
  x.round_first_mantissa_bits(3);
  EXPECT_TRUE(x == Float(0b110000));
  Float y(-0b101011);
  y.round_first_mantissa_bits(3);
  EXPECT_TRUE(y == Float(-0b101000));
}

TEST(FloatMultiPrec, IntegerPowersMatchDoublesWhereTheseAreExact) {
  for (int n = 0; n <= 22; ++n) {
    EXPECT_EQ(kiv::math::ipow(Float(10), n).to_dbl(), std::pow(10.0, n)) << n;
    EXPECT_EQ(kiv::math::ipowp(Float(10), n).to_dbl(), std::pow(10.0, n)) << n;
  }
  EXPECT_EQ(kiv::math::ipow(Float(10), -1).to_dbl(), 0.1);
  EXPECT_EQ(kiv::math::ipow(Float(10), -300).to_dbl(), 1e-300);
  EXPECT_EQ(kiv::math::ipow(Float(2), -1074).to_dbl(), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(kiv::math::ipow(Float(-3), 3).to_dbl(), -27.0);
  EXPECT_TRUE(kiv::lang::abs(Float(-2.5)) == Float(2.5));
}

} // namespace
