#include "kiv/zark/GraphicContext.h"

#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/render/Presenter.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiv::zark {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Rect;

struct AspectA {
  int _v = 0;
};
struct AspectB {
  int _v = 0;
};
struct AspectDerived : AspectA {};
struct Container1 {};
struct Container2 {};

// A context over the soft device's engine, as a view's draw makes one.
class ZarkGraphicContext : public ::testing::Test {
protected:
  // Made before the engine, released after it.
  struct SoftSystem {
    SoftSystem() { kiv::zarn::Direct3d::use_instance().create(); }
    ~SoftSystem() { kiv::zarn::Direct3d::use_instance().release(); }
  } _soft_system;
  kiv::zarn::MemoryPresenter _presenter{64, 48};
  kiv::zarn::DirectXEngine _engine{_presenter};
  kiv::zarn::DirectXContext _device{_engine};
};

TEST_F(ZarkGraphicContext, ANewContextHasOneIdentityState) {
  GraphicContext gc(_device);
  EXPECT_EQ(&_device, &gc.get());
  EXPECT_EQ(1u, gc.get_stack_size());
  EXPECT_TRUE(gc.use_transform().is_identity_hint());
  EXPECT_EQ(Point(1, 1), gc.get_inv_px());
  EXPECT_EQ(nullptr, gc.get_ptr<AspectA>());
  EXPECT_EQ(0u, gc.use_mark_stack().find<Container1>(0));
}

TEST_F(ZarkGraphicContext, ScaleChangesThePixelSizeUntilRestored) {
  GraphicContext gc(_device);
  gc.save();
  EXPECT_EQ(2u, gc.get_stack_size());
  gc.scale(2, 4);
  const Point inv = gc.get_inv_px();
  EXPECT_NEAR(0.5f, inv._x, 1e-3);
  EXPECT_NEAR(0.25f, inv._y, 1e-3);
  gc.restore();
  EXPECT_EQ(1u, gc.get_stack_size());
  EXPECT_EQ(Point(1, 1), gc.get_inv_px());
}

TEST_F(ZarkGraphicContext, AZeroScaleGivesAnInfinitePixelSize) {
  GraphicContext gc(_device);
  gc.scale(0, 1);
  const Point inv = gc.get_inv_px();
  EXPECT_TRUE(std::isinf(inv._x));
  EXPECT_FLOAT_EQ(1.f, inv._y);
}

TEST_F(ZarkGraphicContext, RestoreAtTheBaseLevelIsRefusedAndKeepsTheBaseState) {
  GraphicContext gc(_device);
  gc.translate(5, 6);
  kiv::test::LogCapture capture;
  gc.restore();
  EXPECT_TRUE(capture.contains("GraphicContext::restore()"));
  EXPECT_EQ(1u, gc.get_stack_size());
  Point p(0, 0);
  gc.apply(p, false);
  EXPECT_EQ(Point(5, 6), p);
}

TEST_F(ZarkGraphicContext, TransformsMapPointsAndRectangles) {
  GraphicContext gc(_device);
  gc.translate(10, 20);
  gc.scale(2, 2);
  Point p(1, 1);
  gc.apply(p, false);
  EXPECT_EQ(Point(12, 22), p);
  gc.apply_inverse(p, false);
  EXPECT_EQ(Point(1, 1), p);
  Rect r(0, 0, 3, 4);
  gc.apply(r, false);
  EXPECT_EQ(Rect(10, 20, 6, 8), r);
  float old_x = 0;
  float old_y = 0;
  gc.translate(old_x, old_y, 1, 1);
  EXPECT_EQ(10.f, old_x);
  EXPECT_EQ(20.f, old_y);
  gc.override_translate(old_x, old_y);
  Point q(0, 0);
  gc.apply(q, false);
  EXPECT_EQ(Point(10, 20), q);
}

TEST_F(ZarkGraphicContext, RotateByZeroKeepsTheHints) {
  GraphicContext gc(_device);
  gc.translate(3, 4);
  gc.rotate(0);
  EXPECT_TRUE(gc.use_transform().is_translation_hint());
  gc.rotate(0.25f);
  EXPECT_FALSE(gc.use_transform().is_translation_hint());
  gc.reset_to_identity();
  EXPECT_TRUE(gc.use_transform().is_identity_hint());
}

TEST_F(ZarkGraphicContext, AnInnerAspectHidesAnOuterOneUntilRestored) {
  GraphicContext gc(_device);
  AspectA outer{1};
  AspectA inner{2};
  AspectB other{3};
  gc.save();
  gc.set(outer);
  gc.set(other);
  gc.save();
  gc.set(inner);
  EXPECT_EQ(2, gc.get<AspectA>()._v);
  EXPECT_EQ(3, gc.get<AspectB>()._v);
  gc.use<AspectA>()._v = 5;
  EXPECT_EQ(5, inner._v);
  gc.restore();
  EXPECT_EQ(1, gc.get<AspectA>()._v);
  gc.restore();
  EXPECT_EQ(nullptr, gc.get_ptr<AspectA>());
  EXPECT_EQ(nullptr, gc.get_ptr<AspectB>());
}

TEST_F(ZarkGraphicContext, ADerivedAspectIsNotFoundUnderItsBase) {
  GraphicContext gc(_device);
  AspectDerived derived;
  gc.set(derived);
  EXPECT_EQ(nullptr, gc.get_ptr<AspectA>());
  EXPECT_EQ(&derived, gc.get_ptr<AspectDerived>());
  // Published under both, it is found under both.
  gc.set<AspectA>(derived);
  EXPECT_EQ(&derived, gc.get_ptr<AspectA>());
}

TEST_F(ZarkGraphicContext, GettingAMissingAspectTrips) {
  GraphicContext gc(_device);
  EXPECT_DEATH(gc.get<AspectB>(), "no aspect");
}

TEST_F(ZarkGraphicContext, AMissingMarkConvertsIntoTheBaseState) {
  GraphicContext gc(_device);
  gc.translate(7, 8);
  gc.save();
  gc.translate(100, 100);
  EXPECT_EQ(0u, gc.use_mark_stack().find<Container1>(3));
  Point p(1, 2);
  gc.convert_to_mark<Container1>(p, 3);
  EXPECT_EQ(Point(101, 102), p);
  gc.restore();
}

TEST_F(ZarkGraphicContext, AMarkGivesTheMarkedContainersChildCoordinates) {
  GraphicContext gc(_device);
  gc.save();
  gc.translate(10, 10);
  // The container marks, then moves to its origin and scales.
  gc.save();
  gc.mark<Container1>(7);
  gc.mark<Container2>(7);
  gc.translate(20, 30);
  gc.scale(2, 2);
  gc.save();
  gc.translate(5, 5);
  EXPECT_EQ(2u, gc.use_mark_stack().find<Container1>(7));
  EXPECT_EQ(0u, gc.use_mark_stack().find<Container1>(8));
  Point p(1, 1);
  gc.convert_to_mark<Container1>(p, 7);
  EXPECT_EQ(Point(6, 6), p);
  gc.restore();
  gc.restore();
  EXPECT_EQ(0u, gc.use_mark_stack().find<Container1>(7));
  gc.restore();
}

TEST_F(ZarkGraphicContext, CopyStackAnswersAlikeAndResetLeavesTheOther) {
  GraphicContext gc(_device);
  AspectA aspect{4};
  gc.save();
  gc.translate(3, 3);
  gc.set(aspect);
  gc.mark<Container1>(1);
  gc.save();
  GraphicContext copy(_device);
  copy.copy_stack(gc);
  EXPECT_EQ(gc.get_stack_size(), copy.get_stack_size());
  EXPECT_EQ(&aspect, copy.get_ptr<AspectA>());
  EXPECT_EQ(gc.use_mark_stack().find<Container1>(1), copy.use_mark_stack().find<Container1>(1));
  Point a(1, 1);
  Point b(1, 1);
  gc.apply(a, false);
  copy.apply(b, false);
  EXPECT_EQ(a, b);
  copy.reset_stack();
  EXPECT_EQ(1u, copy.get_stack_size());
  EXPECT_EQ(nullptr, copy.get_ptr<AspectA>());
  EXPECT_EQ(3u, gc.get_stack_size());
  EXPECT_EQ(&aspect, gc.get_ptr<AspectA>());
  EXPECT_EQ(1u, gc.use_mark_stack().find<Container1>(1));
}

} // namespace
} // namespace kiv::zark
