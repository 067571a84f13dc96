#include "kiv/txt/ascii/ConvStr.h"
#include "kiv/txt/out/Print.h"
#include "kiv/txt/out/PrintNa.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using kiv::txt::out::Print;

std::string fmt_dbl(const char *fmt, double val) {
  Print p;
  p.print(fmt).arg(val);
  return static_cast<const std::string &>(p);
}

struct FloatCase {
  const char *fmt;
  double val;
  const char *expected;
};

void check_cases(const FloatCase *case_arr, size_t nbr) {
  for (size_t i = 0; i < nbr; ++i) {
    const FloatCase &c = case_arr[i];
    EXPECT_EQ(fmt_dbl(c.fmt, c.val), c.expected) << c.fmt << " with " << c.val;
  }
}

TEST(ArgFloat, ShortestDigitsRoundedToTheDecimals) {
  const FloatCase case_arr[] = {
    {"%1%", 1.5, "1.5"},
    {"%1%", 0.1, "0.1"},
    {"%1%", 0.0, "0"},
    {"%1%", -0.0, "0"},
    {"%1%", 1234567.0, "1234567"},
    {"%1%", 1e10, "1e10"},
    {"%1%", 2.5e10, "2.5e10"},
    {"%1%", 0.000001, "0.000001"},
    {"%1%", 1e-7, "1e-7"},
    {"%1%", -42.125, "-42.125"},
    {"%1%", 9999999999.0, "9999999999"},
    {"%1fp2%", 3.14159, "3.14"},
    {"%1fp2%", 2.675, "2.67"}, // held as 2.67499999999999982...
    {"%1fp2%", 0.125, "0.13"},
    {"%1fp2%", 2.5, "2.5"},
    {"%1fp2v%", 2.5, "2.50"},
    {"%1fp2v%", 0.0, "0.00"},
    {"%1fp0%", 2.5, "3"},
    {"%1fp2t%", 2.678, "2.67"},
    {"%1fp0t%", -2.9, "-2"},
    {"%1fp6%", -0.0000001, "-0"},
    {"%1fp1%", 9.96, "10"},
    {"%1fp1v%", 9.96, "10.0"},
    {"%1f%", 1e20, "100000000000000000000"},
    {"%1fs3p2%", 1234567.891, "1 234 567.89"},
    {"%1fp2%", 0.004, "0"},
    {"%1fp2%", 0.005, "0.01"},
    {"%1fp2%", -0.0001, "-0"},
    {"%1p2000000000%", 1.5, "1.5"}, // a huge decimal count costs no time
  };
  check_cases(case_arr, std::size(case_arr));
}

TEST(ArgFloat, ExponentForm) {
  const FloatCase case_arr[] = {
    {"%1ep3%", 12345.678, "1.235e4"},
    {"%1es3%", 12345.678, "12.345678e3"},
    {"%1es3%", 0.00012, "120e-6"},
    {"%1eD%", -0.00012, "-1.2E-4"},
    {"%1E%", -0.00012, "-1.2e-4"}, // the case of the letter e does not matter
    {"%1+e%", 1200.0, "+1.2e+3"},
    {"%1-e%", 1200.0, " 1.2e+3"},
    {"%1e2%", 1200.0, "1.2e03"},
    {"%1e3%", 1.5e-7, "1.5e-007"},
    {"%1e%", 1.5, "1.5e0"},
    {"%1e%", 0.0, "0e0"},
    {"%1ep3v%", 1200.0, "1.200e3"},
    {"%1%", 9999999999.9999999, "1e10"}, // the carry moves it to exponent form
    {"%1%", 5e-324, "5e-324"},
  };
  check_cases(case_arr, std::size(case_arr));
}

TEST(ArgFloat, BasesAndDigitCase) {
  const FloatCase case_arr[] = {
    {"%1x%", 255.5, "ff.8"},
    {"%1X%", 255.5, "FF.8"},
    {"%1m8rw0X%", 255.5, "0000FF.8"},
    {"%1b%", 5.5, "101.1"},
    {"%1b%", 0.1, "0.00011"}, // six binary decimals, rounded, trailing zero dropped
    {"%1xe%", 4096.0, "1e3"},
  };
  check_cases(case_arr, std::size(case_arr));
}

TEST(ArgFloat, FieldWidthFillAndSign) {
  const FloatCase case_arr[] = {
    {"%1m5rp1vf%", 3.0, "  3.0"},
    {"%1m8rw0p2f%", -3.5, "-00003.5"},
    {"%1m7cp1%", 2.5, "  2.5  "},
    {"%1m6kp1%", 2.5, "2.5   "},
    {"%1m5%", 3.14159, "3.142"},  // decimals shrink to fit the field
    {"%1m5%", -3.14159, "-3.14"},
    {"%1m3%", 12345.0, "#"},
    {"%1m3r%", 12345.0, "###"},
    {"%1+%", 0.0, "+0"},
    {"%1-%", 2.5, " 2.5"},
  };
  check_cases(case_arr, std::size(case_arr));
}

TEST(ArgFloat, NanAndInfinitiesRaiseThroughTheFormatter) {
  const double bad_arr[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double bad : bad_arr) {
    Print p;
    try {
      p.print("%1fp2%").arg(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::math::FloatMultiPrec::from_dbl(): provided data is NaN");
    }
  }
}

TEST(ArgFloat, ValuesNextToTheLargestDoublePrintRounded) {
  // Half a shown unit above these values lies beyond the double range; the
  // rounding still gives the shown digits instead of failing.
  const double top = std::numeric_limits<double>::max();
  const FloatCase case_arr[] = {
    {"%1%", top, "1.797693e308"},
    {"%1%", -top, "-1.797693e308"},
    {"%1ep15%", top, "1.797693134862316e308"},
    {"%1ep16%", top, "1.7976931348623157e308"},
    {"%1ep0%", top, "2e308"},
  };
  check_cases(case_arr, std::size(case_arr));
  // Fixed form: the shortest digits, then zeros up to the units.
  EXPECT_EQ(fmt_dbl("%1f%", 1.7976931348623e308), "17976931348623" + std::string(295, '0'));
}

TEST(ArgFloat, LongDoubleArgumentsAndTheFixedBuffer) {
  Print p;
  p.print("%1% %2%").arg(2.5L).arg(-0.75);
  EXPECT_EQ(static_cast<const std::string &>(p), "2.5 -0.75");
  char buf[8];
  kiv::txt::out::PrintNa na(buf, sizeof(buf) - 1);
  na.print("%1%").arg(3.14159265);
  EXPECT_STREQ(buf, "3.14159");
  EXPECT_TRUE(na.is_truncated());
  EXPECT_EQ(na.get_string_len(), 8);
}

TEST(ArgFloat, JustifiedValuesFillTheirFieldExactly) {
  // Any mix of options and values: a right-justified field is always
  // exactly as wide as asked, digits or "#".
  std::mt19937_64 rng(32);
  const char *const opt_arr[] = {"", "f", "e", "t", "v", "+", "-", "x", "b", "X", "s3", "e2", "s2e", "w0"};
  for (int i = 0; i < 3000; ++i) {
    const int width = 1 + int(rng() % 30);
    char fmt[64];
    std::snprintf(fmt, sizeof(fmt), "%%1m%dr%s%sp%d%%", width, opt_arr[rng() % std::size(opt_arr)],
                  opt_arr[rng() % std::size(opt_arr)], int(rng() % 20));
    double x = std::bit_cast<double>(rng());
    if (!std::isfinite(x)) {
      x = 0.0;
    }
    if (i % 3 == 0) {
      x = double(int64_t(rng() % 2000001) - 1000000) / 1000.0;
    }
    const std::string txt = fmt_dbl(fmt, x);
    EXPECT_EQ(txt.size(), size_t(width)) << fmt << " with " << x << ": " << txt;
  }
}

TEST(ArgFloat, ShortestExponentFormReadsBackBitExact) {
  // Seventeen decimals leave the rounding below half a unit of every double,
  // so the shortest digits show unchanged.
  std::mt19937_64 rng(31);
  int nbr = 0;
  while (nbr < 4000) {
    uint64_t bits = rng();
    if (nbr % 8 == 0) {
      bits &= 0x800FFFFFFFFFFFFFull; // subnormals
    }
    const double x = std::bit_cast<double>(bits);
    if (!std::isfinite(x) || x == 0.0) {
      continue;
    }
    ++nbr;
    const std::string txt = fmt_dbl("%1ep17%", x);
    double back = 0.0;
    long stop = 0;
    ASSERT_TRUE(kiv::txt::ascii::conv_str_to_double(back, txt.c_str(), 10, &stop)) << txt;
    EXPECT_EQ(stop, long(txt.size())) << txt;
    EXPECT_EQ(std::bit_cast<uint64_t>(back), bits) << txt;
    // The digits are the shortest ones: at most 17, no trailing zero.
    const std::string mant = txt.substr(0, txt.find('e'));
    EXPECT_LE(mant.size(), size_t((x < 0) ? 19 : 18)) << txt;
    EXPECT_TRUE(mant.find('.') == std::string::npos || mant.back() != '0') << txt;
  }
}

} // namespace
