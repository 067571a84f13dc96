#include "kiv/math/FixedPoint.h"

#include <gtest/gtest.h>

namespace {

using kiv::math::FixedPoint;

TEST(FixedPoint, SplitsIntoFloorAndFraction) {
  const FixedPoint a(3.25);
  EXPECT_EQ(a.get_int_val(), 3);
  EXPECT_EQ(a.get_frac_val(), 0x40000000u);
  const FixedPoint b(-1.75);
  EXPECT_EQ(b.get_int_val(), -2);
  EXPECT_EQ(b.get_frac_val(), 0x40000000u);
  EXPECT_DOUBLE_EQ(b.get_val(), -1.75);
  EXPECT_FLOAT_EQ(b.get_frac_val_flt(), 0.25f);
}

TEST(FixedPoint, ArithmeticStaysExact) {
  FixedPoint a(10.5);
  a.add(FixedPoint(0.75));
  EXPECT_DOUBLE_EQ(a.get_val(), 11.25);
  a.sub(FixedPoint(12.0));
  EXPECT_DOUBLE_EQ(a.get_val(), -0.75);
  a.mul_int(4);
  EXPECT_DOUBLE_EQ(a.get_val(), -3);
  a.shift_right(1);
  EXPECT_DOUBLE_EQ(a.get_val(), -1.5);
  a.add_int(5);
  EXPECT_DOUBLE_EQ(a.get_val(), 3.5);
}

TEST(FixedPoint, MaskingWrapsTheIntegerPartIntoARing) {
  FixedPoint a(-1.5);
  a.bound_and(15);
  EXPECT_DOUBLE_EQ(a.get_val(), 14.5);
  FixedPoint b(33.25);
  b.bound_and(15);
  EXPECT_DOUBLE_EQ(b.get_val(), 1.25);
}

} // namespace
