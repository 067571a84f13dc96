#include "kiv/zark/AutoPrimPtr.h"
#include "kiv/zark/Layer.h"
#include "kiv/zark/View.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zark/test/FillBox.h"
#include "kiv/zarn/test/ViewRig.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

namespace kiv::zark {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

using test::FillBox;

class ZarkCoreEndToEnd : public ::testing::Test {
protected:
  ZarkCoreEndToEnd() { TransactionMaster::use_instance(); }
  // Read on the video thread, which presents into the memory frame.
  uint32_t pixel(unsigned int x, unsigned int y) {
    uint32_t word = 0;
    _on_video.run([&] { word = _scope.view().use_impl().get_memory_presenter().get_frame_pixel(x, y); });
    return word;
  }
  // One more frame drawn, with the clock moved on by dt.
  void next_frame(double dt) {
    _scope.hold().advance(dt);
    TransactionMaster::use_instance().send_wait_vbr();
  }

  kiv::zarn::test::ViewScope _scope;
  kiv::zarn::test::OnVideoThread _on_video;
};

TEST_F(ZarkCoreEndToEnd, ARedBoxIsDrawnExactlyWhereItLiesThenFadesToTheBackground) {
  constexpr uint32_t RED = 0xFFFF0000u;
  const uint32_t background = 0xFF0000FFu;
  View *view_ptr = View::create(_scope.view());
  view_ptr->run();
  // An opaque blue ground under everything: translucent drawing needs one.
  AutoPrimPtr<FillBox> ground(new FillBox(kiv::zarn::Color(1.f, 0.f, 0.f, 1.f)));
  ground->_size = Size(100, 100);
  view_ptr->use_layer().push_back(*ground);
  TransactionMaster::use_instance().send_wait_vbr();
  ASSERT_TRUE(kiv::test::wait_until([&] { return pixel(30, 20) == background; }, 10.0));

  AutoPrimPtr<Layer> layer(new Layer);
  AutoPrimPtr<FillBox> box(new FillBox);
  view_ptr->use_layer().push_back(*layer);
  layer->push_back(*box);
  box->_size = Size(40, 30);
  box->_origin = Point(20, 10);
  TransactionMaster::use_instance().send_wait_vbr();
  EXPECT_TRUE(kiv::test::wait_until([&] {
    return pixel(20, 10) == RED && pixel(59, 39) == RED && pixel(19, 10) == background &&
           pixel(60, 39) == background && pixel(20, 40) == background;
  }, 10.0));

  box->_opacity.push(0.f, 0.25, &linear);
  // Run at the held time first, so that the fade starts there; then move on.
  TransactionMaster::use_instance().send_wait_vbr();
  next_frame(0.1);
  EXPECT_TRUE(kiv::test::wait_until([&] { return pixel(30, 20) != RED && pixel(30, 20) != background; }, 10.0))
      << std::hex << pixel(30, 20);
  next_frame(0.1);
  next_frame(0.2);
  next_frame(0.1);
  EXPECT_TRUE(kiv::test::wait_until([&] { return pixel(30, 20) == background; }, 10.0)) << std::hex << pixel(30, 20);
  bool gone_flag = false;
  ASSERT_TRUE(_on_video.run([&] { gone_flag = !box->is_visible() && !box->was_visible() && !box->is_animating(); }));
  EXPECT_TRUE(gone_flag);

  box.reset();
  ground.reset();
  layer.reset();
  view_ptr->clear();
  View::release(view_ptr);
  next_frame(0.1);
  EXPECT_TRUE(kiv::test::wait_until([] { return FillBox::_nbr_live.load() == 0; }));
}

} // namespace
} // namespace kiv::zark
