#include "kiv/tessor/model/Range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kiv::tessor::model {
namespace {

TEST(Range, LimitInPlaceClampsIntoTheBounds) {
  const Range<double> range(0.0, 3.0);
  struct Case {
    double in;
    double out;
  };
  for (const Case c : {Case{5.0, 3.0}, Case{-1.0, 0.0}, Case{1.5, 1.5}, Case{0.0, 0.0}, Case{3.0, 3.0}}) {
    double x = c.in;
    range.limit_in_place(x);
    EXPECT_EQ(x, c.out) << "in " << c.in;
  }
}

TEST(Range, TheLowerBoundWinsOnANullRange) {
  const Range<double> null_range(2.0, 1.0);
  for (double in : {-100.0, 0.0, 1.0, 1.5, 1.99}) {
    double x = in;
    null_range.limit_in_place(x);
    EXPECT_EQ(x, 2.0) << "in " << in;
  }
  double above = 5.0;
  null_range.limit_in_place(above);
  EXPECT_EQ(above, 1.0);
}

TEST(Range, IntersectionTakesTheInnerBounds) {
  const Range<double> a(-1.0, 4.0);
  const Range<double> b(0.0, 6.0);
  const Range<double> c = a & b;
  EXPECT_EQ(c._min, 0.0);
  EXPECT_EQ(c._max, 4.0);
  EXPECT_FALSE(c.is_null());

  Range<std::int64_t> d(0, 1);
  d &= Range<std::int64_t>(2, 3);
  EXPECT_EQ(d._min, 2);
  EXPECT_EQ(d._max, 1);
  EXPECT_TRUE(d.is_null());
  EXPECT_TRUE(d.is_empty());
}

TEST(Range, BoundsInTheWrongOrderAreKeptAndContainNothing) {
  const Range<double> r(3.0, 1.0);
  EXPECT_EQ(r._min, 3.0);
  EXPECT_EQ(r._max, 1.0);
  EXPECT_TRUE(r.is_null());
  for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) {
    EXPECT_FALSE(r.contains(x)) << x;
  }
}

TEST(Range, ASinglePointIsEmptyButNotNull) {
  const Range<double> r(2.0, 2.0);
  EXPECT_FALSE(r.is_null());
  EXPECT_TRUE(r.is_empty());
  EXPECT_TRUE(r.contains(2.0));
  const Range<double> def;
  EXPECT_EQ(def._min, 0.0);
  EXPECT_EQ(def._max, 0.0);
  EXPECT_EQ(Range<double>::_zero._min, 0.0);
  EXPECT_EQ(Range<double>::_zero._max, 0.0);
}

TEST(Range, UnboundedValues) {
  const Range<double> d = Range<double>::unbounded();
  EXPECT_EQ(d._min, -9.999999790214768e33);
  EXPECT_EQ(d._max, 1.9999999580429536e34);
  EXPECT_FALSE(d.is_null());
  EXPECT_FALSE(d.is_empty());
  EXPECT_TRUE(d.contains(0.0));
  const Range<std::int64_t> i = Range<std::int64_t>::unbounded();
  EXPECT_EQ(i._min, -100000);
  EXPECT_EQ(i._max, 100000);
}

TEST(Range, ShiftAndNarrow) {
  Range<double> r(-1.0, 4.0);
  r += 2.0;
  EXPECT_EQ(r._min, 1.0);
  EXPECT_EQ(r._max, 6.0);
  r -= 3.0;
  EXPECT_EQ(r._min, -2.0);
  EXPECT_EQ(r._max, 3.0);
  r.raise_min(-5.0);
  r.lower_max(7.0);
  EXPECT_EQ(r._min, -2.0) << "narrowing never widens";
  EXPECT_EQ(r._max, 3.0);
  r.raise_min(-1.0);
  r.lower_max(2.0);
  EXPECT_EQ(r._min, -1.0);
  EXPECT_EQ(r._max, 2.0);
  // A NaN never narrows: comparisons with it are false.
  r.raise_min(std::numeric_limits<double>::quiet_NaN());
  r.lower_max(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(r._min, -1.0);
  EXPECT_EQ(r._max, 2.0);
}

} // namespace
} // namespace kiv::tessor::model
