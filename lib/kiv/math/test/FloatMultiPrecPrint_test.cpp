#include "kiv/math/FloatMultiPrecPrint.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using Gen = kiv::math::FloatMultiPrecPrint<4>;

struct Digits {
  std::string digits; // as characters, most significant first
  int exp;            // base exponent of the first digit
};

Digits shortest(double x, int base = 10) {
  Gen gen;
  gen.set_nbr(x, base);
  gen.start();
  Digits d{"", gen.get_exp()};
  while (gen.is_rem_elt()) {
    const int digit = gen.get_digit();
    d.digits += (digit >= 0 && digit < base) ? "0123456789abcdef"[digit] : '?';
    gen.iterate();
  }
  return d;
}

// Reads the digits back as 0.ddd * 10^(exp + 1), correctly rounded.
double read_back(const Digits &d) {
  const std::string txt = "0." + d.digits + "e" + std::to_string(d.exp + 1);
  double x = 0.0;
  std::from_chars(txt.data(), txt.data() + txt.size(), x);
  return x;
}

// The shortest form of the standard library, in scientific notation.
std::string std_shortest(double x) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof(buf), x, std::chars_format::scientific);
  return std::string(buf, res.ptr);
}

size_t count_digits(const std::string &txt) {
  size_t nbr = 0;
  for (char c : txt.substr(0, txt.find('e'))) {
    nbr += (c >= '0' && c <= '9') ? 1 : 0;
  }
  return nbr;
}

// The standard library reads ties to even, so it may end on the exact
// midpoint to a neighbour where the digits here stay strictly inside.
bool is_exact_midpoint(const std::string &txt, double x) {
  const long double val = std::strtold(txt.c_str(), nullptr);
  const long double half_below = ((long double)x - (long double)std::nextafter(x, 0.0)) / 2;
  const long double half_above = ((long double)std::nextafter(x, 1e308) - (long double)x) / 2;
  return val == (long double)x - half_below || val == (long double)x + half_above;
}

TEST(FloatMultiPrecPrint, ShortestDigitsOfKnownValues) {
  const struct {
    double val;
    const char *digits;
    int exp;
  } case_arr[] = {
    {0.1, "1", -1},
    {1.5, "15", 0},
    {1e10, "1", 10},
    {123456789.0, "123456789", 8},
    {2.675, "2675", 0},
    {0.3, "3", -1},
    {1.7976931348623157e308, "17976931348623157", 308},
    {2.2250738585072014e-308, "22250738585072014", -308},
    {std::numeric_limits<double>::denorm_min(), "5", -324},
    {2 * std::numeric_limits<double>::denorm_min(), "1", -323},
    // 1e23 itself is the midpoint above this double; the bounds are strict.
    {1e23, "9999999999999999", 22},
    {0.0, "0", 0},
  };
  for (const auto &c : case_arr) {
    const Digits d = shortest(c.val);
    EXPECT_EQ(d.digits, c.digits) << c.val;
    EXPECT_EQ(d.exp, c.exp) << c.val;
  }
}

TEST(FloatMultiPrecPrint, OtherBasesGiveTheirDigits) {
  const struct {
    double val;
    int base;
    const char *digits;
    int exp;
  } case_arr[] = {
    {255.5, 16, "ff8", 1},
    {5.0, 2, "101", 2},
    {0.375, 2, "11", -2},
    {1.0 / 3.0, 16, "55555555555554", -1},
  };
  for (const auto &c : case_arr) {
    const Digits d = shortest(c.val, c.base);
    EXPECT_EQ(d.digits, c.digits) << c.val;
    EXPECT_EQ(d.exp, c.exp) << c.val;
  }
}

TEST(FloatMultiPrecPrint, RandomDoublesReadBackExactlyFromTheirShortestDigits) {
  std::mt19937_64 rng(21);
  int nbr = 0;
  while (nbr < 3000) {
    uint64_t bits = rng() & ~(uint64_t(1) << 63);
    if (nbr % 5 == 0) {
      bits &= (uint64_t(1) << 52) - 1; // subnormals
    }
    const double x = std::bit_cast<double>(bits);
    if (!std::isfinite(x) || x == 0.0) {
      continue;
    }
    ++nbr;
    const Digits d = shortest(x);
    EXPECT_EQ(std::bit_cast<uint64_t>(read_back(d)), bits) << x << " " << d.digits << "e" << d.exp;
    EXPECT_LE(d.digits.size(), 17u);
    // As short as the standard library's shortest form, unless that one sits
    // on the boundary itself.
    const std::string std_txt = std_shortest(x);
    if (d.digits.size() != count_digits(std_txt)) {
      EXPECT_EQ(d.digits.size(), count_digits(std_txt) + 1) << std_txt;
      EXPECT_TRUE(is_exact_midpoint(std_txt, x)) << std_txt;
    }
  }
}

TEST(FloatMultiPrecPrint, PowersOfTwoAndTheirNeighboursReadBackExactly) {
  // Below an exact power of two the next double lies at half the distance;
  // the lower bound must follow it.
  for (int e = -1074; e <= 1023; ++e) {
    double x = std::ldexp(1.0, e);
    const double below = std::nextafter(x, 0.0);
    const double above = std::nextafter(x, 1e308);
    for (double v : {below, x, above}) {
      if (v == 0.0 || !std::isfinite(v)) {
        continue;
      }
      EXPECT_EQ(read_back(shortest(v)), v) << "2^" << e;
    }
  }
}

TEST(FloatMultiPrecPrint, SmallSubnormalsKeepTheirDigitsInRange) {
  for (uint64_t frac = 1; frac < 3000; ++frac) {
    const double x = std::bit_cast<double>(frac);
    for (int base : {2, 10, 16}) {
      const Digits d = shortest(x, base);
      EXPECT_EQ(d.digits.find('?'), std::string::npos) << frac << " base " << base;
      EXPECT_NE(d.digits[0], '0') << frac << " base " << base;
    }
    EXPECT_EQ(read_back(shortest(x)), x) << frac;
  }
}

TEST(FloatMultiPrecPrint, NanAndInfinitiesRaise) {
  Gen gen;
  EXPECT_THROW(gen.set_nbr(std::nan(""), 10), std::runtime_error);
  EXPECT_THROW(gen.set_nbr(std::numeric_limits<double>::infinity(), 10), std::runtime_error);
}

} // namespace
