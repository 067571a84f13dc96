#include "kiv/math/ExactDigitCmp.h"

#include <gtest/gtest.h>

namespace {

using kiv::math::ExactDigitCmp;

TEST(ExactDigitCmp, IntegersTimesPowersOfTheBaseAgainstBinaryValues) {
  const struct {
    uint64_t val;
    int base;
    int exp;
    uint64_t mant;
    int exp2;
    int expected;
  } case_arr[] = {
    {5, 10, -1, 1, -1, 0},                      // 0.5 = 2^-1
    {4, 10, -1, 1, -1, -1},                     // 0.4 < 0.5
    {6, 10, -1, 1, -1, 1},                      // 0.6 > 0.5
    {9007199254740993, 10, 0, 9007199254740993, 0, 0},
    {1, 10, 23, 11920928955078125, 23, 0},      // 10^23 = 5^23 * 2^23
    {1, 10, -1, 3602879701896397, -55, -1},     // 0.1 < its double
    {1, 16, 1, 1, 4, 0},                        // 16 = 2^4
    {1, 3, -1, 1, -1, -1},                      // 1/3 < 1/2 (odd base, endless expansion)
    {5, 10, -324, 1, -1075, 1},                 // 5e-324 > 2^-1075
    {0, 10, 0, 1, 0, -1},
  };
  for (const auto &c : case_arr) {
    EXPECT_EQ(ExactDigitCmp::compare_int(c.val, c.base, c.exp, c.mant, c.exp2), c.expected)
      << c.val << " * " << c.base << "^" << c.exp;
  }
}

TEST(ExactDigitCmp, NumbersBeyondTheWorkSpaceAreUndecided) {
  EXPECT_EQ(ExactDigitCmp::compare_int(1, 10, 5000, 1, 0), ExactDigitCmp::Res_UNDECIDED);
  EXPECT_EQ(ExactDigitCmp::compare_int(1, 10, 0, 1, -100000), ExactDigitCmp::Res_UNDECIDED);
}

} // namespace
