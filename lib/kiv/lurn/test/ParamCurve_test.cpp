#include "kiv/lurn/ParamCurve.h"
#include "kiv/lurn/ParamPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kiv::lurn::ParamCurve;
using kiv::lurn::ParamPoint;

ParamPoint make_point(double timestamp, double val, ParamPoint::Type type = ParamPoint::Type_BREAK,
                      float curvature = 0) {
  ParamPoint point;
  point.set_timestamp(timestamp);
  point.set_val(val);
  point.set_type(type);
  point.set_curvature(curvature);
  return point;
}

TEST(ParamCurve, APointAtAnExistingTimestampReplacesIt) {
  ParamCurve curve;
  EXPECT_EQ(curve.add_point(make_point(1.0, 1)), 0);
  EXPECT_EQ(curve.add_point(make_point(0.5, 2)), 0);
  EXPECT_EQ(curve.add_point(make_point(1.0, 3)), 1);
  ASSERT_EQ(curve.get_nbr_points(), 2);
  EXPECT_EQ(curve.get_point(0).get_timestamp(), 0.5);
  EXPECT_EQ(curve.get_point(1).get_timestamp(), 1.0);
  EXPECT_EQ(curve.get_point(1).get_val(), 3);

  curve.remove_point(0);
  ASSERT_EQ(curve.get_nbr_points(), 1);
  EXPECT_EQ(curve.get_point(0).get_val(), 3);
  curve.clear();
  EXPECT_EQ(curve.get_nbr_points(), 0);
}

TEST(ParamCurve, HasRampsWhenSomePointIsACurve) {
  ParamCurve curve;
  EXPECT_FALSE(curve.has_ramps());
  curve.add_point(make_point(0, 1));
  curve.add_point(make_point(2, 0));
  EXPECT_FALSE(curve.has_ramps());
  curve.add_point(make_point(1, 0.5, ParamPoint::Type_CURVE));
  EXPECT_TRUE(curve.has_ramps());
}

TEST(ParamCurve, EqualityComparesEveryPointInOrder) {
  EXPECT_EQ(ParamCurve(), ParamCurve());
  ParamCurve one_default;
  one_default.add_point(ParamPoint());
  EXPECT_NE(ParamCurve(), one_default);

  ParamCurve a;
  a.add_point(make_point(0, 1, ParamPoint::Type_CURVE, 2.0f));
  ParamCurve b = a;
  EXPECT_EQ(a, b);
  b.add_point(make_point(0, 1, ParamPoint::Type_CURVE, 2.5f));
  EXPECT_NE(a, b);
}

TEST(ParamPoint, DefaultsAndFieldwiseEquality) {
  const ParamPoint point;
  EXPECT_EQ(point.get_timestamp(), 0);
  EXPECT_EQ(point.get_val(), 0);
  EXPECT_EQ(point.get_curvature(), 0);
  EXPECT_EQ(point.get_type(), ParamPoint::Type_BREAK);

  const ParamPoint base = make_point(1, 2, ParamPoint::Type_CURVE, 0.5f);
  ParamPoint other = base;
  EXPECT_EQ(base, other);
  other.set_curvature(0.25f);
  EXPECT_NE(base, other);
  other = base;
  other.set_type(ParamPoint::Type_BREAK);
  EXPECT_NE(base, other);
  other = base;
  other.set_val(2.5);
  EXPECT_NE(base, other);
}

TEST(ParamPoint, CurvedValueShapes) {
  struct Case {
    float curvature;
    double x;
    double expected;
    double tol;
  };
  const Case cases[] = {
      {2.0f, 0.25, 0.455054, 1e-6},    {2.0f, 0.5, 0.731059, 1e-6},     {2.0f, 0.75, 0.898464, 1e-6},
      {-2.0f, 0.25, 0.101536, 1e-6},   {-2.0f, 0.5, 0.268941, 1e-6},    {-2.0f, 0.75, 0.544946, 1e-6},
      {0.0f, 0.3, 0.3, 0},             {0.0005f, 0.3, 0.3, 0},          {-0.0005f, 0.7, 0.7, 0},
      {0.0011f, 1.0, 0.999989, 1e-6},  {0.0f, -0.5, 0, 0},              {0.0f, 1.5, 1, 0},
      {2.0f, 0, 0, 0},                 {2.0f, 2.0, 1, 0},               {-30.0f, -1.0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "curvature " << c.curvature << " x " << c.x);
    EXPECT_NEAR(ParamPoint::compute_curved_value(c.x, c.curvature), c.expected, c.tol);
  }
  // 0.001 in single precision lies just above the threshold: a curve.
  EXPECT_NE(ParamPoint::compute_curved_value(0.5, 0.001f), 0.5);
  EXPECT_EQ(ParamPoint::compute_curved_value(0.25, std::numeric_limits<float>::quiet_NaN()), 0.25);
}

TEST(ParamPoint, CurvedValuesStayInTheUnitRange) {
  for (const float k : {-80.0f, -10.0f, -1.0f, 0.01f, 1.0f, 10.0f, 80.0f}) {
    for (double x = 0; x <= 1.0; x += 1.0 / 64) {
      const double r = ParamPoint::compute_curved_value(x, k);
      EXPECT_GE(r, 0) << k << " " << x;
      EXPECT_LE(r, 1) << k << " " << x;
    }
  }
}

} // namespace
