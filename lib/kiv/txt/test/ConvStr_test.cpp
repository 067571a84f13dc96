#include "kiv/txt/ascii/ConvDigit.h"
#include "kiv/txt/ascii/ConvStr.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

using kiv::txt::ascii::conv_str_to_double;
using kiv::txt::ascii::conv_str_to_int64;

TEST(ConvStrToDouble, ScansNumbersAndStopsAtTheFirstUnusedCharacter) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char *txt;
    int base;
    bool ok;
    double val;
    long stop;
  } case_arr[] = {
    {"1.5e3", 10, true, 1500.0, 5},
    {"-.5", 10, true, -0.5, 3},
    {".", 10, false, 0.0, 0},
    {"1e", 10, false, 0.0, 0},
    {"1e+", 10, false, 0.0, 0},
    {"0x10", 10, true, 0.0, 1},
    {"1e400", 10, true, inf, 5},
    {"-1e400", 10, true, -inf, 6},
    {"1e-400", 10, true, 0.0, 6},
    {"  + 2.25xyz", 10, true, 2.25, 8},
    {"\t-\n7.", 10, true, -7.0, 5},
    {"", 10, false, 0.0, 0},
    {"+", 10, false, 0.0, 0},
    {"1.2.3", 10, true, 1.2, 3},
    {"12E-1", 10, true, 1.2, 5},
    {"ff.8", 16, true, 255.5, 4},
    {"1e3", 16, true, 0x1e3, 3}, // in base 16 "e" is a digit
    {"101.1e11", 2, true, 5.5 * 8, 8},
    {"z", 36, true, 35.0, 1},
    {"1", 1, false, 0.0, 0},
    {"1", 37, false, 0.0, 0},
  };
  for (const auto &c : case_arr) {
    double val = -99.0;
    long stop = -1;
    EXPECT_EQ(conv_str_to_double(val, c.txt, c.base, &stop), c.ok) << c.txt;
    EXPECT_EQ(val, c.val) << c.txt;
    EXPECT_EQ(stop, c.stop) << c.txt;
  }
  double val = 0.0;
  EXPECT_FALSE(conv_str_to_double(val, nullptr, 10));
  EXPECT_TRUE(conv_str_to_double(val, "3", 10)); // no stop position asked for
}

TEST(ConvStrToDouble, TiesRoundToEvenAndOtherCasesToNearest) {
  const struct {
    const char *txt;
    double val;
  } case_arr[] = {
    {"9007199254740993", 9007199254740992.0},                    // tie, even below
    {"9007199254740995", 9007199254740996.0},                    // tie, even above
    {"9007199254740993.0000000000000000000000000001", 9007199254740994.0},
    {"9007199254740992.9999999999999999999999999999", 9007199254740992.0},
    {"2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324",
     0.0}, // exactly half the smallest subnormal: the even neighbour is 0
    {"2.4703282292062327e-324", 0.0},
    {"2.4703282292062328e-324", 4.9406564584124654e-324},
    {"1.7976931348623158e308", 1.7976931348623157e308},
    {"1.797693134862315807937289714053e308", 1.7976931348623157e308}, // just below the midpoint to 2^1024
    {"1.797693134862315807937289714054e308", std::numeric_limits<double>::infinity()},
    {"2.2250738585072011e-308", 2.225073858507201e-308},
    {"1e23", 1e23},
    {"0.1", 0.1},
    {"000000000000000000000000000000000000000000000001.5", 1.5},
    {"0.000000000000000000000000000000000000000000000015e47", 1.5},
  };
  for (const auto &c : case_arr) {
    double val = 0.0;
    ASSERT_TRUE(conv_str_to_double(val, c.txt, 10)) << c.txt;
    EXPECT_EQ(std::bit_cast<uint64_t>(val), std::bit_cast<uint64_t>(c.val)) << c.txt;
  }
}

TEST(ConvStrToDouble, AgreesWithTheStandardLibraryOnMidpointsAndTheirNeighbours) {
  // Exact midpoints between neighbouring doubles (written out in full), the
  // same one digit higher and lower, and random digit strings.
  std::mt19937_64 rng(41);
  int nbr = 0;
  const auto check = [&](const std::string &txt) {
    double ref = 0.0;
    const auto res = std::from_chars(txt.data(), txt.data() + txt.size(), ref);
    if (res.ec != std::errc()) {
      return; // out of the standard library's range
    }
    double val = 0.0;
    ASSERT_TRUE(conv_str_to_double(val, txt.c_str(), 10)) << txt;
    EXPECT_EQ(std::bit_cast<uint64_t>(val), std::bit_cast<uint64_t>(ref)) << txt;
    ++nbr;
  };
  for (int i = 0; i < 600; ++i) {
    uint64_t bits = rng() & ~(uint64_t(1) << 63);
    if (i % 3 == 0) {
      bits &= (uint64_t(1) << 52) - 1;
    }
    const double x = std::bit_cast<double>(bits);
    const double next = std::nextafter(x, std::numeric_limits<double>::infinity());
    if (!std::isfinite(next)) {
      continue;
    }
    const long double mid = ((long double)x + (long double)next) / 2; // exact in 64 bits
    char buf[1200];
    std::snprintf(buf, sizeof(buf), "%.1100Le", mid);
    std::string txt(buf);
    const size_t e_pos = txt.find('e');
    std::string mant = txt.substr(0, e_pos);
    const std::string exp = txt.substr(e_pos);
    while (mant.back() == '0') {
      mant.pop_back();
    }
    check(mant + exp);
    check(mant + "1" + exp);
    std::string lower = mant;
    size_t pos = lower.size() - 1;
    while (lower[pos] == '0' || lower[pos] == '.') {
      if (lower[pos] == '0') {
        lower[pos] = '9';
      }
      --pos;
    }
    --lower[pos];
    check(lower + exp);
    for (int digits = 16; digits <= 20; ++digits) {
      std::snprintf(buf, sizeof(buf), "%.*Le", digits, mid);
      check(buf);
    }
  }
  for (int i = 0; i < 3000; ++i) {
    std::string txt;
    const int nbr_digits = 1 + int(rng() % 25);
    for (int d = 0; d < nbr_digits; ++d) {
      txt += char('0' + rng() % 10);
    }
    char exp[16];
    std::snprintf(exp, sizeof(exp), "e%d", int(rng() % 660) - 345);
    txt += exp;
    check(txt);
  }
  EXPECT_GT(nbr, 6000);
}

TEST(ConvStrToFloatMultiPrec, KeepsMorePrecisionThanADouble) {
  kiv::math::FloatMultiPrec<4> val;
  long stop = 0;
  ASSERT_TRUE(kiv::txt::ascii::conv_str_to_floatmultiprec(val, "9007199254740993", 10, &stop));
  EXPECT_EQ(stop, 16);
  EXPECT_TRUE(val == kiv::math::FloatMultiPrec<4>(9007199254740992.0) + kiv::math::FloatMultiPrec<4>(1));
  ASSERT_TRUE(kiv::txt::ascii::conv_str_to_floatmultiprec(val, "-0.25", 10));
  EXPECT_EQ(val.to_dbl(), -0.25);
  EXPECT_FALSE(kiv::txt::ascii::conv_str_to_floatmultiprec(val, "x", 10, &stop));
  EXPECT_TRUE(val.is_zero());
  EXPECT_EQ(stop, 0);
}

TEST(ConvStrToInt64, ParsesClampsAndReportsTheStop) {
  const struct {
    const char *txt;
    int base;
    bool ok;
    int64_t val;
    long stop;
  } case_arr[] = {
    {"123", 10, true, 123, 3},
    {"  -42abc", 10, true, -42, 5},
    {"+7", 10, true, 7, 2},
    {"9223372036854775807", 10, true, INT64_MAX, 19},
    {"9223372036854775808", 10, false, INT64_MAX, 19},
    {"-9223372036854775808", 10, true, INT64_MIN, 20},
    {"-9223372036854775809", 10, false, INT64_MIN, 20},
    {"99999999999999999999999 rest", 10, false, INT64_MAX, 23},
    {"fF", 16, true, 255, 2},
    {"1012", 2, true, 5, 3},
    {"Zz", 36, true, 35 * 36 + 35, 2},
    {"", 10, false, 0, 0},
    {"-", 10, false, 0, 0},
    {"x1", 10, false, 0, 0},
    {"- 1", 10, false, 0, 0}, // no white space after the sign
  };
  for (const auto &c : case_arr) {
    int64_t val = -99;
    long stop = -1;
    EXPECT_EQ(conv_str_to_int64(val, c.txt, c.base, &stop), c.ok) << c.txt;
    EXPECT_EQ(val, c.val) << c.txt;
    EXPECT_EQ(stop, c.stop) << c.txt;
  }
}

TEST(ConvDigit, DigitsOfTheBases) {
  using kiv::txt::ascii::ConvDigit;
  EXPECT_TRUE(ConvDigit::is_digit_from_base('9', 10));
  EXPECT_FALSE(ConvDigit::is_digit_from_base('a', 10));
  EXPECT_TRUE(ConvDigit::is_digit_from_base('a', 11));
  EXPECT_TRUE(ConvDigit::is_digit_from_base('F', 16));
  EXPECT_FALSE(ConvDigit::is_digit_from_base('g', 16));
  EXPECT_FALSE(ConvDigit::is_digit_from_base('2', 2));
  EXPECT_FALSE(ConvDigit::is_digit_from_base('.', 36));
  EXPECT_EQ(ConvDigit::conv_digit_to_char(7, true), '7');
  EXPECT_EQ(ConvDigit::conv_digit_to_char(11, true), 'b');
  EXPECT_EQ(ConvDigit::conv_digit_to_char(11, false), 'B');
  EXPECT_EQ(ConvDigit::conv_digit_to_char(35, false), 'Z');
}

} // namespace
