#include "kiv/lang/fnc.h"
#include "kiv/zarw/geom/Margin.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Quad.h"
#include "kiv/zarw/geom/Rect.h"
#include "kiv/zarw/geom/Size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace kiv::zarw {

// Readable failures.
void PrintTo(const Point &p, std::ostream *os) {
  *os << "(" << p._x << ", " << p._y << ")";
}
void PrintTo(const Size &s, std::ostream *os) {
  *os << "(" << s._width << " x " << s._height << ")";
}
void PrintTo(const Rect &r, std::ostream *os) {
  *os << "(" << r._origin._x << ", " << r._origin._y << ", " << r._size._width << ", " << r._size._height << ")";
}

} // namespace kiv::zarw

namespace {

using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Quad;
using kiv::zarw::Rect;
using kiv::zarw::RECT;
using kiv::zarw::Size;

TEST(ZarwGeometry, ADefaultRectangleIsTheZeroOneEmptyButNotNull) {
  const Rect r;
  EXPECT_EQ(r, Rect::_zero);
  EXPECT_TRUE(r.is_empty());
  EXPECT_FALSE(r.is_null());
  EXPECT_FALSE(r.is_infinite());
  EXPECT_FALSE(Rect::_infinity.is_infinite());
  EXPECT_TRUE(Rect(0, 0, Size::_infinity._width, 1).is_infinite());
}

TEST(ZarwGeometry, DisjointRectanglesIntersectInANegativeSize) {
  const Rect a(0, 0, 10, 10);
  const Rect b(20, 20, 5, 5);
  const Rect i = a & b;
  EXPECT_EQ(i._origin, Point(20, 20));
  EXPECT_EQ(i._size, Size(-10, -10));
  EXPECT_FALSE(a.is_intersecting(b));
  EXPECT_FALSE(kiv::zarw::are_intersecting(a, b));
  Rect in_place = a;
  in_place &= b;
  EXPECT_EQ(in_place, i);
}

TEST(ZarwGeometry, RectanglesThatTouchIntersectOnlyForAreIntersecting) {
  const struct {
    Rect other;
    bool is_intersecting;
    bool are_intersecting;
  } case_arr[] = {
      {Rect(10, 0, 10, 10), false, true},   // shared edge: width 0
      {Rect(10, 10, 5, 5), false, true},    // shared corner
      {Rect(9, 9, 5, 5), true, true},       // overlap
      {Rect(10.5f, 0, 5, 5), false, false}, // a gap
      {Rect(2, 2, 3, 3), true, true},       // inside
  };
  const Rect a(0, 0, 10, 10);
  for (const auto &c : case_arr) {
    EXPECT_EQ(a.is_intersecting(c.other), c.is_intersecting) << testing::PrintToString(c.other);
    EXPECT_EQ(kiv::zarw::are_intersecting(a, c.other), c.are_intersecting) << testing::PrintToString(c.other);
  }
  EXPECT_EQ((a & Rect(10, 0, 10, 10))._size, Size(0, 10));
}

TEST(ZarwGeometry, ContainsTakesTheLeftAndTopEdgesButNotTheRightAndBottom) {
  const Rect r(0, 0, 10, 10);
  const struct {
    Point p;
    bool in;
  } case_arr[] = {
      {Point(0, 0), true},   {Point(5, 0), true},        {Point(0, 5), true},      {Point(9.99f, 9.99f), true},
      {Point(10, 5), false}, {Point(5, 10), false},      {Point(10, 10), false},   {Point(-0.01f, 5), false},
      {Point(5, -1), false}, {Point(std::nanf(""), 5), false},
  };
  for (const auto &c : case_arr) {
    EXPECT_EQ(r.contains(c.p), c.in) << testing::PrintToString(c.p);
  }
  EXPECT_TRUE(r.contains(Rect(2, 2, 8, 8)));
  EXPECT_TRUE(r.contains(r));
  EXPECT_FALSE(r.contains(Rect(2, 2, 9, 8)));
  EXPECT_FALSE(r.contains(Rect(-1, 2, 3, 3)));
}

TEST(ZarwGeometry, StableStartValuesYieldTheOtherRectangle) {
  const Rect case_arr[] = {Rect(0, 0, 10, 10), Rect(-5, 3, 1, 2), Rect(1e30f, -1e30f, 1e29f, 1e29f), Rect(3, 4, 0, 0)};
  for (const Rect &r : case_arr) {
    EXPECT_EQ(Rect::_union_stable | r, r) << testing::PrintToString(r);
    EXPECT_EQ(Rect::_intersection_stable & r, r) << testing::PrintToString(r);
    EXPECT_EQ(Rect::_infinity & r, r) << testing::PrintToString(r);
  }
  EXPECT_EQ(Rect::_infinity, Rect::_intersection_stable);
}

TEST(ZarwGeometry, UnionCountsEmptyRectanglesAccumulateSkipsThem) {
  const Rect r(5, 5, 10, 10);
  EXPECT_EQ(r | Rect::_zero, Rect(0, 0, 15, 15));
  Rect u = r;
  u |= Rect(20, 0, 1, 1);
  EXPECT_EQ(u, Rect(5, 0, 16, 15));

  Rect acc = r;
  acc.accumulate(Rect::_zero);
  EXPECT_EQ(acc, r);
  acc.accumulate(Rect(0, 0, -3, 4));
  EXPECT_EQ(acc, r);
  acc.accumulate(Rect(20, 20, 1, 1));
  EXPECT_EQ(acc, Rect(5, 5, 16, 16));

  Rect empty(100, 100, 0, 5);
  empty.accumulate(r);
  EXPECT_EQ(empty, r);
}

TEST(ZarwGeometry, RoundingSnapsTheEdgesIntegralCoversStandardizeFlips) {
  Rect rounded(0.4f, 0.4f, 0.4f, 0.4f);
  rounded.round();
  EXPECT_EQ(rounded, Rect(0, 0, 1, 1));
  Rect halves(0.5f, -0.5f, 1, 1);
  halves.round();
  EXPECT_EQ(halves, Rect(1, 0, 1, 1));

  Rect covered(0.5f, 0.5f, 1, 1);
  covered.integral();
  EXPECT_EQ(covered, Rect(0, 0, 2, 2));
  EXPECT_EQ(kiv::zarw::integral(Rect(-0.5f, 1, 2, 0.25f)), Rect(-1, 1, 3, 1));

  EXPECT_EQ(Rect(10, 10, -4, -6).standardize(), Rect(6, 4, 4, 6));
  EXPECT_EQ(kiv::zarw::standardize(Rect(10, 10, 4, -6)), Rect(10, 4, 4, 6));
  EXPECT_EQ(kiv::zarw::standardize(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
}

TEST(ZarwGeometry, ToRECTTruncatesTowardZeroAndFromRECTTakesTheDifferences) {
  const RECT r = Rect(-0.5f, 1.7f, 2, 2).to_RECT();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.right, 1);
  EXPECT_EQ(r.bottom, 3);

  EXPECT_EQ(Rect::from_RECT(RECT{-3, 4, 7, 5}), Rect(-3, 4, 10, 1));
  const Rect wide = Rect::from_RECT(RECT{INT32_MIN, 0, INT32_MAX, 1});
  EXPECT_EQ(wide._size._width, 4294967296.0f); // 2^32 - 1 as the nearest float
}

TEST(ZarwGeometry, ToRECTSaturatesEdgesBeyondTheIntegerRange) {
  const RECT huge = Rect::_infinity.to_RECT();
  EXPECT_EQ(huge.left, INT32_MIN);
  EXPECT_EQ(huge.top, INT32_MIN);
  EXPECT_EQ(huge.right, INT32_MAX);
  EXPECT_EQ(huge.bottom, INT32_MAX);
  const float nan = std::nanf("");
  const RECT odd = Rect(nan, -std::numeric_limits<float>::infinity(), 1, 1).to_RECT();
  EXPECT_EQ(odd.left, 0);
  EXPECT_EQ(odd.top, INT32_MIN);
}

TEST(ZarwGeometry, EdgesMoveTheOriginOrChangeTheSize) {
  Rect r(0, 0, 10, 10);
  EXPECT_EQ(r + Size(5, 5), Rect(5, 5, 10, 10));
  EXPECT_EQ(r - Point(1, 2), Rect(-1, -2, 10, 10));
  r.set_left(2);
  r.set_top(3);
  EXPECT_EQ(r, Rect(2, 3, 10, 10));
  r.set_right(4);
  r.set_bottom(1);
  EXPECT_EQ(r, Rect(2, 3, 2, -2));
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(r.get_right(), 4);
  EXPECT_EQ(r.get_bottom(), 1);
  EXPECT_EQ(Rect(10, 20, 4, 8).get_barycenter(0.5f, 0.25f), Point(12, 22));
}

TEST(ZarwGeometry, MarginsGrowAndShrinkRectanglesAndConvertBothWays) {
  const Margin m(1, 2, 3, 4);
  Rect r(10, 10, 5, 5);
  r += m;
  EXPECT_EQ(r, Rect(9, 8, 9, 11));
  r -= m;
  EXPECT_EQ(r, Rect(10, 10, 5, 5));

  EXPECT_EQ(Rect(m), Rect(-1, -2, 4, 6));
  EXPECT_EQ(Margin(Rect(m)), m);
  EXPECT_EQ(m + Margin(1, 1, 1, 1), Margin(2, 3, 4, 5));
  EXPECT_EQ(m - m, Margin::_zero);
  EXPECT_TRUE(Margin().is_none());
  EXPECT_FALSE(m.is_none());

  Margin rounded(0.5f, 1.49f, -0.5f, 2.5f);
  rounded.round();
  EXPECT_EQ(rounded, Margin(1, 1, 0, 3));
  EXPECT_EQ(kiv::zarw::integral(Margin(0.5f, -0.5f, 0.5f, -0.5f)), Margin(0, -1, 1, -0.0f));
}

TEST(ZarwGeometry, SizeTestsNormsAndTheApproximateInverseNorm) {
  EXPECT_FALSE(Size(0, 0).is_null());
  EXPECT_TRUE(Size(0, 0).is_empty());
  EXPECT_TRUE(Size(-1, 5).is_null());
  EXPECT_TRUE(Size::_infinity.is_infinite());
  EXPECT_FALSE(Size(1e38f, 1).is_infinite());
  EXPECT_EQ(Size(-3, 4).norm_1(), 7);
  EXPECT_EQ(Size(3, -4).norm_2(), 5);
  EXPECT_EQ(Size(3, 4).norm_2_sqr(), 25);
  EXPECT_EQ(Size(1, 0).inv_norm_2(), 1.0f);
  EXPECT_EQ(Size(0, -1).inv_norm_2(), 1.0f);
  // One refinement step keeps the error within 0.2 %.
  const float sizes[][2] = {{3, 4}, {1, 1}, {100, 0}, {0.001f, 0.002f}, {12345, 678}};
  for (const auto &s : sizes) {
    const Size v(s[0], s[1]);
    EXPECT_NEAR(v.inv_norm_2(), 1.0f / v.norm_2(), 0.002f / v.norm_2()) << testing::PrintToString(v);
  }
  EXPECT_NEAR(Size(3, 4).inv_norm_2(), 0.2f, 0.0004f);
}

TEST(ZarwGeometry, PointsAndSizesAddSubtractAndSnap) {
  Point p(1, 2);
  p += Point(1, 1);
  p -= Size(0.5f, 0.5f);
  EXPECT_EQ(p, Point(1.5f, 2.5f));
  EXPECT_EQ(-p, Point(-1.5f, -2.5f));
  EXPECT_EQ(p + Size(1, 1), Point(2.5f, 3.5f));
  EXPECT_EQ(p - Point(1.5f, 0.5f), Point(0, 2));
  EXPECT_EQ(kiv::zarw::nearest_integral(Point(-0.5f, 2.5f)), Point(0, 3));
  EXPECT_EQ(kiv::zarw::lower_integral(Point(-0.5f, 2.5f)), Point(-1, 2));
  EXPECT_EQ(kiv::zarw::upper_integral(Point(-0.5f, 2.5f)), Point(-0.0f, 3));

  Size s(2, 3);
  s *= 2;
  EXPECT_EQ(s, Size(4, 6));
  EXPECT_EQ(0.5f * s, Size(2, 3));
  EXPECT_EQ(s * 0.5f, Size(2, 3));
  EXPECT_EQ(s + Point(1, 1), Size(5, 7));
  EXPECT_EQ(s - Size(4, 6), Size::_zero);
  EXPECT_EQ(kiv::zarw::upper_integral(Size(0.1f, 1)), Size(1, 1));
  EXPECT_EQ(kiv::zarw::nearest_integral(Size(0.49f, 1.5f)), Size(0, 2));
  EXPECT_EQ(kiv::zarw::lower_integral(Size(0.9f, -0.1f)), Size(0, -1));
}

TEST(ZarwGeometry, OrderingIsLexicographicAndCmpFollowsIt) {
  EXPECT_TRUE(Point(1, 9) < Point(2, 0));
  EXPECT_TRUE(Point(1, 0) < Point(1, 1));
  EXPECT_FALSE(Point(1, 1) < Point(1, 1));
  EXPECT_TRUE(Size(1, 9) < Size(2, 0));
  EXPECT_TRUE(Rect(0, 0, 9, 9) < Rect(0, 1, 0, 0));
  EXPECT_TRUE(Rect(0, 0, 1, 9) < Rect(0, 0, 2, 0));
  EXPECT_TRUE(Margin(0, 0, 0, 1) < Margin(0, 0, 1, 0));
  EXPECT_FALSE(Margin(0, 0, 1, 0) < Margin(0, 0, 0, 1));

  EXPECT_EQ(kiv::lang::cmp(Point(1, 2), Point(1, 3)), -1);
  EXPECT_EQ(kiv::lang::cmp(Rect(0, 0, 2, 2), Rect(0, 0, 1, 5)), 1);
  EXPECT_EQ(kiv::lang::cmp(Margin(1, 2, 3, 4), Margin(1, 2, 3, 4)), 0);
  EXPECT_EQ(kiv::lang::cmp(Size(1, 2), Size(1, 2)), 0);
}

TEST(ZarwGeometry, AQuadIsClassifiedAsRectangleParallelogramOrNeither) {
  const Quad from_rect(Rect(1, 2, 3, 4));
  EXPECT_TRUE(from_rect.is_rect());
  EXPECT_TRUE(from_rect.is_affine());
  EXPECT_EQ(from_rect[2], Point(4, 6));
  EXPECT_EQ(from_rect[3], Point(1, 6));

  const struct {
    Point p0, p1, p2, p3;
    bool is_rect;
    bool is_affine;
  } case_arr[] = {
      {{0, 0}, {4, 0}, {4, 3}, {0, 3}, true, true},          // axis-aligned
      {{0, 0}, {0, 3}, {-4, 3}, {-4, 0}, true, true},        // first edge vertical
      {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, false, true},       // square turned 45 degrees
      {{0, 0}, {4, 0}, {3, 2}, {1, 2}, false, false},        // trapezoid
      {{0, 0}, {4, 0}, {4.009f, 3}, {0, 3}, true, true},     // within a hundredth
      {{0, 0}, {4, 0}, {4.02f, 3}, {0.02f, 3}, false, true}, // a slanted parallelogram
      {{0, 0}, {4, 0}, {4, 3}, {0.011f, 3}, false, false},   // beyond a hundredth
  };
  for (const auto &c : case_arr) {
    const Quad q(c.p0, c.p1, c.p2, c.p3);
    EXPECT_EQ(q.is_rect(), c.is_rect) << testing::PrintToString(c.p2);
    EXPECT_EQ(q.is_affine(), c.is_affine) << testing::PrintToString(c.p2);
  }

  Quad q;
  EXPECT_TRUE(q.is_rect());
  EXPECT_TRUE(q.is_affine());
  q.set({0, 0}, {4, 0}, {3, 2}, {1, 2});
  const Quad copy = q;
  EXPECT_FALSE(copy.is_affine());
  EXPECT_EQ(copy[1], Point(4, 0));
}

TEST(ZarwGeometry, AQuadsBoxesAndAffineCorners) {
  Rect r;
  const Quad rect_quad(Rect(1, 2, 3, 4));
  rect_quad.get_bounding_box(r);
  EXPECT_EQ(r, Rect(1, 2, 3, 4));

  const Quad diamond({0, -1}, {1, 0}, {0, 1}, {-1, 0});
  diamond.get_rect(r);
  EXPECT_EQ(r, Rect(0, -1, 1, 2)); // p0, p1, p2 only
  diamond.get_bounding_box(r);
  EXPECT_EQ(r, Rect(-1, -1, 2, 2));

  float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x3 = 0, y3 = 0;
  diamond.get_affine_transformation(x0, y0, x1, y1, x3, y3);
  EXPECT_EQ(Point(x0, y0), Point(0, -1));
  EXPECT_EQ(Point(x1, y1), Point(1, 0));
  EXPECT_EQ(Point(x3, y3), Point(-1, 0));
}

} // namespace
