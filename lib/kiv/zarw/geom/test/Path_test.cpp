#include "kiv/zarw/geom/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kiv::zarw::Path;
using kiv::zarw::Point;
using kiv::zarw::Rect;

TEST(ZarwPath, ANewPathIsEmptyOpenAndBoxedAroundTheOrigin) {
  const Path path;
  EXPECT_TRUE(path.is_empty());
  EXPECT_FALSE(path.is_closed());
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(-1, -1, 2, 2));
  EXPECT_FALSE(path.is_in(Point(0, 0), 10));
}

TEST(ZarwPath, LineToOnAnEmptyPathActsAsMoveTo) {
  Path path;
  path.line_to(Point(3, 4));
  EXPECT_EQ(path.get_polygon(), std::vector<Point>{Point(3, 4)});
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(2, 3, 2, 2));
  path.line_to(Point(5, 4));
  EXPECT_EQ(path.get_polygon(), (std::vector<Point>{Point(3, 4), Point(5, 4)}));
}

TEST(ZarwPath, MoveToStartsAnewAndKeepsTheClosedFlag) {
  Path path;
  path.move_to(Point(0, 0));
  path.line_to(Point(10, 0));
  path.line_to(Point(10, 10));
  path.close();
  path.move_to(Point(-5, 2.5f));
  EXPECT_EQ(path.get_polygon(), std::vector<Point>{Point(-5, 2.5f)});
  EXPECT_TRUE(path.is_closed());
  // The extent starts anew too.
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(-6, 1, 2, 3));
}

TEST(ZarwPath, ASinglePointHasNoSegment) {
  Path path;
  path.move_to(Point(5, 5));
  EXPECT_FALSE(path.is_in(Point(5, 5), 0));
  EXPECT_FALSE(path.is_in(Point(5, 5), 3));
  path.line_to(Point(5, 5)); // a segment of zero length is skipped
  EXPECT_FALSE(path.is_in(Point(5, 5), 3));
}

TEST(ZarwPath, APointIsInWhenWithinTheWidthAcrossASegment) {
  Path path;
  path.move_to(Point(0, 0));
  path.line_to(Point(10, 0));
  const struct {
    Point p;
    float width;
    bool in;
  } case_arr[] = {
      {Point(5, 2), 2, true},      {Point(5, 2.5f), 2, false}, {Point(5, -2), 2, true},
      {Point(-1, 0), 2, false},    // beyond the start: no disc around a vertex
      {Point(11, 0), 2, false},    // beyond the end
      {Point(0, 0), 0, true},      {Point(10, 0), 0.5f, true}, {Point(3, 0.1f), 0, false},
      {Point(3, 0), 0, true},      {Point(50, 0), 100, false}, {Point(5, 30), 2, false},
  };
  for (const auto &c : case_arr) {
    EXPECT_EQ(path.is_in(c.p, c.width), c.in) << c.p._x << ", " << c.p._y << " width " << c.width;
  }
}

TEST(ZarwPath, ClosingTwiceAppendsTheFirstPointOnce) {
  Path path;
  path.close();
  EXPECT_TRUE(path.is_empty());
  EXPECT_FALSE(path.is_closed());

  path.move_to(Point(0, 0));
  path.line_to(Point(10, 0));
  path.line_to(Point(0, 10));
  EXPECT_FALSE(path.is_in(Point(0, 5), 0.5f)); // open: no closing segment
  path.close();
  path.close();
  EXPECT_TRUE(path.is_closed());
  EXPECT_EQ(path.get_polygon(), (std::vector<Point>{Point(0, 0), Point(10, 0), Point(0, 10), Point(0, 0)}));
  EXPECT_TRUE(path.is_in(Point(0, 5), 0.5f));

  path.clear();
  EXPECT_TRUE(path.is_empty());
  EXPECT_FALSE(path.is_closed());
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(-1, -1, 2, 2));
}

TEST(ZarwPath, AStraightBezierAddsOnePoint) {
  Path path;
  path.curve_to(Point(1, 1), Point(2, 2), Point(3, 3));
  EXPECT_TRUE(path.is_empty()); // no start point

  path.move_to(Point(0, 0));
  path.curve_to(Point(3, 6), Point(6, 12), Point(9, 18));
  EXPECT_EQ(path.get_polygon(), (std::vector<Point>{Point(0, 0), Point(9, 18)}));
}

TEST(ZarwPath, ACurveAddsAtMost512PointsAndEndsAtItsEndPoint) {
  const struct {
    Point p1, p2, p3;
  } case_arr[] = {
      {Point(0, 100), Point(100, 100), Point(100, 0)},
      {Point(1e5f, -1e5f), Point(-1e5f, 1e5f), Point(1e5f, 0)},
      {Point(0, 1), Point(1, 1), Point(1, 0)},
  };
  for (const auto &c : case_arr) {
    Path path;
    path.move_to(Point(0, 0));
    path.curve_to(c.p1, c.p2, c.p3);
    const auto &pt_arr = path.get_polygon();
    EXPECT_GE(pt_arr.size(), 2u);
    EXPECT_LE(pt_arr.size(), 513u);
    EXPECT_EQ(pt_arr.back(), c.p3);
    EXPECT_EQ(pt_arr.front(), Point(0, 0)); // never appended again
  }
  Path huge;
  huge.move_to(Point(0, 0));
  huge.curve_to(Point(1e5f, -1e5f), Point(-1e5f, 1e5f), Point(1e5f, 0));
  EXPECT_EQ(huge.get_polygon().size(), 513u);

  // Every vertex lies on the curve: a Bezier quarter circle keeps within
  // 0.03 of the radius.
  Path arc;
  const float k = 0.5522848f * 100;
  arc.move_to(Point(100, 0));
  arc.curve_to(Point(100, k), Point(k, 100), Point(0, 100));
  for (const Point &p : arc.get_polygon()) {
    EXPECT_NEAR(std::hypot(p._x, p._y), 100.0f, 0.1f);
  }
}

TEST(ZarwPath, TheBoxFollowsTheExtentGrownByOnePixel) {
  Path path;
  path.move_to(Point(0.5f, 0.5f));
  path.line_to(Point(10.2f, -3.5f));
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(-1, -5, 13, 7));
  path.curve_to(Point(20, 0), Point(20, 0), Point(20, 0));
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(-1, -5, 22, 7));
  // The box is a cache: a copy carries it.
  const Path copy = path;
  EXPECT_EQ(copy.get_integral_bounding_box(), Rect(-1, -5, 22, 7));
}

TEST(ZarwPath, MakeRectOutlinesTheRectangle) {
  Path path;
  Path::make_rect(path, Rect(1, 2, 3, 4));
  EXPECT_EQ(path.get_polygon(),
            (std::vector<Point>{Point(1, 2), Point(4, 2), Point(4, 6), Point(1, 6), Point(1, 2)}));
  EXPECT_FALSE(path.is_closed());
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(0, 1, 5, 6));
  EXPECT_TRUE(path.is_in(Point(2.5f, 6), 0));
  EXPECT_TRUE(path.is_in(Point(1, 4), 0)); // the last side

  Path::make_rect(path, Rect(4, 6, -3, -4));
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(0, 1, 5, 6));
}

TEST(ZarwPath, MakeEllipseTakesOnePointPer16SquarePixels) {
  Path path;
  const Rect r(10, 20, 40, 20); // area 800: 50 points
  Path::make_ellipse(path, r);
  const auto &pt_arr = path.get_polygon();
  ASSERT_EQ(pt_arr.size(), 51u);
  EXPECT_EQ(pt_arr.front(), pt_arr.back());
  EXPECT_EQ(path.get_integral_bounding_box(), Rect(9, 19, 42, 22));
  for (const Point &p : pt_arr) {
    const float u = (p._x - 30) / 20;
    const float v = (p._y - 30) / 10;
    EXPECT_NEAR(u * u + v * v, 1.0f, 1e-4f);
  }
  // The first point is one step past angle 0, the 49th back at angle 0.
  EXPECT_NEAR(pt_arr[48]._x, 50, 1e-3f);
  EXPECT_NEAR(pt_arr[48]._y, 30, 1e-3f);
  const Point between((pt_arr[10]._x + pt_arr[11]._x) / 2, (pt_arr[10]._y + pt_arr[11]._y) / 2);
  EXPECT_TRUE(path.is_in(between, 0.01f));
}

TEST(ZarwPath, ASmallEllipseTakesFivePointsAndANegativeAreaNone) {
  const struct {
    Rect r;
    size_t nbr_point;
  } case_arr[] = {
      // Areas 0 to 79 give n from 0 to 4, and five points plus the first again.
      {Rect(0, 0, 0, 0), 6},
      {Rect(0, 0, 1, 1), 6},
      {Rect(0, 0, 4, 4), 6},
      {Rect(0, 0, 7.9f, 10), 6},
      {Rect(0, 0, 79, 1), 6},
      {Rect(0, 0, 80, 1), 6},
      {Rect(0, 0, 96, 1), 7},
      {Rect(0, 0, -4, -8), 6}, // both sides negative: a positive area
      // A negative area (or none at all) gives no points.
      {Rect(0, 0, -4, 8), 0},
      {Rect(0, 0, 4, -0.1f), 0},
      {Rect(0, 0, std::nanf(""), 8), 0},
  };
  for (const auto &c : case_arr) {
    Path path;
    path.move_to(Point(100, 100));
    path.close();
    Path::make_ellipse(path, c.r);
    EXPECT_EQ(path.get_polygon().size(), c.nbr_point) << c.r._size._width << " x " << c.r._size._height;
    EXPECT_TRUE(path.is_closed()); // left as it was
    if (c.nbr_point == 0) {
      EXPECT_TRUE(path.is_empty());
      EXPECT_FALSE(path.is_in(Point(0, 0), 100));
      EXPECT_EQ(path.get_integral_bounding_box(), Rect(-1, -1, 2, 2));
    } else {
      EXPECT_EQ(path.get_polygon().front(), path.get_polygon().back());
    }
  }
  // Five points of a 8 x 10 rectangle: the quarter points and the start again.
  Path five;
  Path::make_ellipse(five, Rect(0, 0, 8, 10));
  const auto &pt_arr = five.get_polygon();
  EXPECT_NEAR(pt_arr[0]._x, 4, 1e-5f);
  EXPECT_NEAR(pt_arr[0]._y, 10, 1e-5f);
  EXPECT_NEAR(pt_arr[1]._x, 0, 1e-5f);
  EXPECT_NEAR(pt_arr[2]._y, 0, 1e-5f);
  EXPECT_NEAR(pt_arr[3]._x, 8, 1e-5f);
}

TEST(ZarwPath, AHugeEllipseIsCapped) {
  Path path;
  Path::make_ellipse(path, Rect::_infinity);
  EXPECT_EQ(path.get_polygon().size(), size_t(Path::MAX_ELLIPSE_POINTS) + 1);
  Path::make_ellipse(path, Rect(0, 0, 2048, 512)); // exactly the cap
  EXPECT_EQ(path.get_polygon().size(), size_t(Path::MAX_ELLIPSE_POINTS) + 1);
  Path::make_ellipse(path, Rect(0, 0, 2048, 511));
  EXPECT_EQ(path.get_polygon().size(), size_t(65408) + 1);
}

} // namespace
