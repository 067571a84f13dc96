#include "kiv/zarw/geom/AffineTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

namespace {

using Xf = kiv::zarw::AffineTransform;
using Storage = kiv::zarw::AffineTransform::Storage;
using Snap = kiv::zarw::AffineTransform::Snap;
using kiv::zarw::Point;
using kiv::zarw::Quad;
using kiv::zarw::Rect;
using kiv::zarw::Size;

constexpr Storage BOTH_STORAGES[] = {Storage::forward, Storage::backward};

struct Hints {
  bool identity, translation, scaling_translation, perpendicular;
  bool operator==(const Hints &) const = default;
};

Hints hints_of(const Xf &t) {
  return {t.is_identity_hint(), t.is_translation_hint(), t.is_scaling_translation_hint(),
          t.is_perpendicular_hint()};
}

std::array<float, 6> coefficients_of(const Xf &t) {
  return {t.get_a(), t.get_b(), t.get_c(), t.get_d(), t.get_tx(), t.get_ty()};
}

const char *name_of(Storage storage) {
  return storage == Storage::forward ? "forward" : "backward";
}

// The composed map in double precision, built by the same operations.
struct Reference {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  void then(double na, double nb, double nc, double nd, double ntx, double nty) {
    // F' = F o N
    const Reference f = *this;
    a = f.a * na + f.b * nc;
    b = f.a * nb + f.b * nd;
    c = f.c * na + f.d * nc;
    d = f.c * nb + f.d * nd;
    tx = f.a * ntx + f.b * nty + f.tx;
    ty = f.c * ntx + f.d * nty + f.ty;
  }
  void translate(double dx, double dy) { then(1, 0, 0, 1, dx, dy); }
  void scale(double sx, double sy) { then(sx, 0, 0, sy, 0, 0); }
  void rotate(double turns) {
    const double r = 2.0 * M_PI * turns;
    then(std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0);
  }
  Point map(const Point &p) const {
    return Point(float(a * p._x + b * p._y + tx), float(c * p._x + d * p._y + ty));
  }
};

void expect_near(const Point &got, const Point &want, float tolerance, const std::string &what) {
  EXPECT_NEAR(got._x, want._x, tolerance) << what;
  EXPECT_NEAR(got._y, want._y, tolerance) << what;
}

TEST(AffineTransform, ANewTransformIsTheIdentityWithItsHints) {
  for (Storage storage : BOTH_STORAGES) {
    const Xf t(storage);
    EXPECT_EQ(hints_of(t), (Hints{true, true, true, false})) << name_of(storage);
    EXPECT_EQ(coefficients_of(t), (std::array<float, 6>{1, 0, 0, 1, 0, 0}));
  }
}

TEST(AffineTransform, TranslateThenScaleMapsAndMapsBackInEitherStorage) {
  for (Storage storage : BOTH_STORAGES) {
    Xf t(storage);
    t.translate(5, 0);
    t.scale(2, 2);
    Point p(1, 1);
    t.apply(p, Snap::no);
    EXPECT_EQ(p, Point(7, 2)) << name_of(storage);
    t.apply_inverse(p, Snap::no);
    EXPECT_EQ(p, Point(1, 1)) << name_of(storage);
    EXPECT_EQ(hints_of(t), (Hints{false, false, true, false})) << name_of(storage);
  }
}

TEST(AffineTransform, AQuarterTurnIsExactAndLeavesThePerpendicularHintAlone) {
  Xf t(Storage::forward);
  t.rotate(0.25f);
  EXPECT_EQ(coefficients_of(t), (std::array<float, 6>{0, -1, 1, 0, 0, 0}));
  EXPECT_EQ(hints_of(t), (Hints{false, false, false, true}));
  Point p(1, 0);
  t.apply(p, Snap::no);
  EXPECT_EQ(p, Point(0, 1));

  // The same turn stored backward maps the same way.
  Xf back(Storage::backward);
  back.rotate(0.25f);
  EXPECT_EQ(hints_of(back), (Hints{false, false, false, true}));
  Point q(1, 0);
  back.apply(q, Snap::no);
  EXPECT_EQ(q, Point(0, 1));
  back.apply_inverse(q, Snap::no);
  EXPECT_EQ(q, Point(1, 0));

  // A second quarter turn brings the scaling-translation hint back.
  t.rotate(-0.75f);
  EXPECT_EQ(hints_of(t), (Hints{false, false, true, false}));
  EXPECT_EQ(coefficients_of(t), (std::array<float, 6>{-1, 0, 0, -1, 0, 0}));
}

TEST(AffineTransform, WholeTurnsChangeNothingNotEvenTheHints) {
  for (Storage storage : BOTH_STORAGES) {
    for (float turns : {0.0f, 1.0f, -1.0f, 3.0f, 1e9f}) {
      Xf identity(storage);
      identity.rotate(turns);
      EXPECT_EQ(hints_of(identity), (Hints{true, true, true, false})) << turns;
      EXPECT_EQ(coefficients_of(identity), coefficients_of(Xf(storage))) << turns;

      Xf general(storage);
      general.translate(3, 4);
      general.rotate(0.1f);
      const Xf before = general;
      general.rotate(turns);
      EXPECT_EQ(hints_of(general), hints_of(before)) << turns;
      EXPECT_EQ(coefficients_of(general), coefficients_of(before)) << turns;
    }
  }
}

TEST(AffineTransform, TwoHalfTurnsOnATranslationGiveTheTranslationHintBack) {
  for (Storage storage : BOTH_STORAGES) {
    Xf t(storage);
    t.translate(3, -2);
    t.rotate(0.5f);
    EXPECT_EQ(hints_of(t), (Hints{false, false, true, false})) << name_of(storage);
    Point p(1, 1);
    t.apply(p, Snap::no);
    EXPECT_EQ(p, Point(2, -3)) << name_of(storage);
    t.rotate(0.5f);
    EXPECT_EQ(hints_of(t), (Hints{false, true, true, false})) << name_of(storage);
    Point q(1, 1);
    t.apply(q, Snap::no);
    EXPECT_EQ(q, Point(4, -1)) << name_of(storage);
  }
}

TEST(AffineTransform, AGeneralAngleClearsEveryHint) {
  for (Storage storage : BOTH_STORAGES) {
    Xf t(storage);
    t.rotate(0.1f);
    EXPECT_EQ(hints_of(t), (Hints{false, false, false, false})) << name_of(storage);
    Point p(1, 0);
    t.apply(p, Snap::no);
    expect_near(p, Point(std::cos(0.2f * float(M_PI)), std::sin(0.2f * float(M_PI))), 1e-6f, name_of(storage));
  }
}

TEST(AffineTransform, TheIdentityIgnoresRounding) {
  for (Storage storage : BOTH_STORAGES) {
    const Xf t(storage);
    Point p(0.4f, 0.6f);
    t.apply(p, Snap::yes);
    EXPECT_EQ(p, Point(0.4f, 0.6f));
    t.apply_inverse(p, Snap::yes);
    EXPECT_EQ(p, Point(0.4f, 0.6f));
  }
  Xf moved(Storage::forward);
  moved.translate(0.25f, 0);
  Point p(0.4f, 0.6f);
  moved.apply(p, Snap::yes);
  EXPECT_EQ(p, Point(1, 1));
}

TEST(AffineTransform, SizesAreVectorsWithoutTranslation) {
  for (Storage storage : BOTH_STORAGES) {
    Xf t(storage);
    t.translate(100, 100);
    Size s(2, 3);
    t.apply(s, Snap::no);
    EXPECT_EQ(s, Size(2, 3));
    t.scale(2, -1);
    t.apply(s, Snap::no);
    EXPECT_EQ(s, Size(4, -3)) << name_of(storage);
    t.apply_inverse(s, Snap::no);
    EXPECT_EQ(s, Size(2, 3)) << name_of(storage);
    t.rotate(0.25f); // the turn first, then the scaling
    t.apply(s, Snap::no);
    EXPECT_EQ(s, Size(-6, -2)) << name_of(storage);
    t.apply_inverse(s, Snap::no);
    EXPECT_EQ(s, Size(2, 3)) << name_of(storage);
    t.rotate(0.1f);
    Size r(1.2f, 0.1f);
    t.apply(r, Snap::yes);
    EXPECT_EQ(r, kiv::zarw::nearest_integral(r)) << name_of(storage);
  }
}

TEST(AffineTransform, ARectangleUnderAQuarterTurnSwapsWidthAndHeight) {
  for (Storage storage : BOTH_STORAGES) {
    Xf t(storage);
    t.rotate(0.25f);
    Rect r(1, 2, 10, 4);
    t.apply(r, Snap::yes);
    EXPECT_EQ(r, Rect(-6, 1, 4, 10)) << name_of(storage);
    t.apply_inverse(r, Snap::no);
    EXPECT_EQ(r, Rect(1, 2, 10, 4)) << name_of(storage);
  }
}

TEST(AffineTransform, ARectangleMapsToTheBoundingBoxOfItsCorners) {
  Xf t(Storage::forward);
  t.rotate(0.125f);
  Rect r(0, 0, 2, 2);
  t.apply(r, Snap::no);
  const float diagonal = 2.0f * std::sqrt(2.0f);
  EXPECT_NEAR(r._origin._x, -diagonal / 2, 1e-5f);
  EXPECT_NEAR(r._origin._y, 0, 1e-5f);
  EXPECT_NEAR(r._size._width, diagonal, 1e-5f);
  EXPECT_NEAR(r._size._height, diagonal, 1e-5f);

  // The inverse goes through a quad and rounds its corners when asked.
  Rect back(0, 0, 2, 2);
  t.apply_inverse(back, Snap::yes);
  EXPECT_EQ(back, Rect(0, -1, 3, 2));
}

TEST(AffineTransform, AQuadIsMappedCornerByCornerAndClassifiedAnew) {
  Xf t(Storage::backward);
  t.rotate(0.125f);
  Quad q(Rect(0, 0, 4, 4));
  t.apply(q, Snap::no);
  EXPECT_TRUE(q.is_affine());
  EXPECT_FALSE(q.is_rect());
  t.apply_inverse(q, Snap::yes);
  EXPECT_TRUE(q.is_rect());
  EXPECT_EQ(q[2], Point(4, 4));
}

TEST(AffineTransform, EveryHintedFormAgreesWithTheGeneralComposition) {
  // Random chains of operations, each point checked against the same chain
  // composed in double precision, and mapped back.
  std::mt19937 rng(46);
  std::uniform_int_distribution<int> pick_op(0, 4);
  std::uniform_real_distribution<float> pick_value(-4.0f, 4.0f);
  std::uniform_int_distribution<int> pick_quarter(-5, 5);
  for (Storage storage : BOTH_STORAGES) {
    for (int chain = 0; chain < 200; ++chain) {
      Xf t(storage);
      Reference ref;
      for (int step = 0; step < 5; ++step) {
        switch (pick_op(rng)) {
        case 0: {
          const float dx = pick_value(rng);
          const float dy = pick_value(rng);
          t.translate(dx, dy);
          ref.translate(dx, dy);
          break;
        }
        case 1: {
          // Away from zero: the chain must stay invertible.
          const float sx = std::copysign(0.5f + std::fabs(pick_value(rng)) / 2, pick_value(rng));
          const float sy = std::copysign(0.5f + std::fabs(pick_value(rng)) / 2, pick_value(rng));
          t.scale(sx, sy);
          ref.scale(sx, sy);
          break;
        }
        case 2:
        case 3: {
          const float turns = float(pick_quarter(rng)) / 4.0f;
          t.rotate(turns);
          ref.rotate(turns);
          break;
        }
        default: {
          const float turns = pick_value(rng) / 8.0f;
          t.rotate(turns);
          ref.rotate(turns);
          break;
        }
        }
      }
      const auto &hints = hints_of(t);
      if (hints.scaling_translation) {
        EXPECT_NEAR(ref.b, 0, 1e-5);
        EXPECT_NEAR(ref.c, 0, 1e-5);
      }
      if (hints.perpendicular) {
        EXPECT_NEAR(ref.a, 0, 1e-5);
        EXPECT_NEAR(ref.d, 0, 1e-5);
      }
      if (hints.translation) {
        EXPECT_NEAR(ref.a, 1, 1e-5);
        EXPECT_NEAR(ref.d, 1, 1e-5);
      }
      for (int i = 0; i < 4; ++i) {
        const Point p(pick_value(rng) * 10, pick_value(rng) * 10);
        Point mapped = p;
        t.apply(mapped, Snap::no);
        const std::string what = std::string(name_of(storage)) + " chain " + std::to_string(chain);
        expect_near(mapped, ref.map(p), 2e-3f * (1.0f + std::fabs(ref.map(p)._x) + std::fabs(ref.map(p)._y)), what);
        t.apply_inverse(mapped, Snap::no);
        expect_near(mapped, p, 2e-3f * (1.0f + std::fabs(p._x) + std::fabs(p._y)), what);
      }
    }
  }
}

TEST(AffineTransform, ASingularTransformSolvesToNonFiniteValues) {
  const auto is_finite = [](const Point &p) { return std::isfinite(p._x) && std::isfinite(p._y); };
  for (Storage storage : BOTH_STORAGES) {
    Xf flat(storage);
    flat.scale(0, 0);
    Point p(1, 2);
    if (storage == Storage::forward) {
      flat.apply_inverse(p, Snap::yes);
    } else {
      flat.apply(p, Snap::yes);
    }
    EXPECT_FALSE(is_finite(p)) << name_of(storage);

    Xf sheared(storage);
    sheared.rotate(0.1f);
    sheared.scale(1, 0);
    Point q(1, 2);
    sheared.apply_inverse(q, Snap::no);
    Point r(1, 2);
    sheared.apply(r, Snap::no);
    EXPECT_FALSE(is_finite(q) && is_finite(r)) << name_of(storage);
    Size s(1, 1);
    sheared.apply_inverse(s, Snap::no);
    sheared.apply(s, Snap::no);
    EXPECT_FALSE(std::isfinite(s._width) && std::isfinite(s._height)) << name_of(storage);
  }
}

TEST(AffineTransform, ANonFiniteAngleGivesNonFiniteCoefficientsWithoutATrap) {
  for (float turns : {std::nanf(""), INFINITY}) {
    Xf t(Storage::forward);
    t.rotate(turns);
    EXPECT_EQ(hints_of(t), (Hints{false, false, false, false}));
    EXPECT_FALSE(std::isfinite(t.get_a()));
  }
}

TEST(AffineTransform, ASavedTranslationIsPutBack) {
  Xf t(Storage::forward);
  t.scale(2, 2);
  t.translate(1, 1);
  float saved_tx = 0;
  float saved_ty = 0;
  t.translate(saved_tx, saved_ty, 10, 20);
  EXPECT_EQ(saved_tx, 2);
  EXPECT_EQ(saved_ty, 2);
  EXPECT_EQ(t.get_tx(), 22);
  EXPECT_EQ(t.get_ty(), 42);
  const Hints hints = hints_of(t);
  t.override_translate(saved_tx, saved_ty);
  EXPECT_EQ(hints_of(t), hints);
  Point p(1, 1);
  t.apply(p, Snap::no);
  EXPECT_EQ(p, Point(4, 4));
}

TEST(AffineTransform, ResetGivesTheIdentityInTheSameStorage) {
  Xf t(Storage::backward);
  t.translate(1, 2);
  t.rotate(0.3f);
  t.reset();
  EXPECT_EQ(hints_of(t), (Hints{true, true, true, false}));
  EXPECT_EQ(coefficients_of(t), (std::array<float, 6>{1, 0, 0, 1, 0, 0}));
  t.translate(1, 0);
  EXPECT_EQ(t.get_tx(), -1); // still backward
  const Xf copy = t;
  EXPECT_EQ(coefficients_of(copy), coefficients_of(t));
}

} // namespace
