#include "kiv/zark/Animator.h"
#include "kiv/zark/AutoPrimPtr.h"
#include "kiv/zark/BlendModable.h"
#include "kiv/zark/BorderScalable.h"
#include "kiv/zark/Colorizable.h"
#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/Hintable.h"
#include "kiv/zark/Layer.h"
#include "kiv/zark/Opacifiable.h"
#include "kiv/zark/Orientable.h"
#include "kiv/zark/Scalable.h"
#include "kiv/zark/Sizable.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/render/Presenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv::zark {
namespace {

using kiv::zarn::Clock;
using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

class Box : public Sizable, public Opacifiable, public BlendModable, public Colorizable {
public:
  void display(GraphicContext &) override { ++_nbr_displays; }
  int _nbr_displays = 0;
};

class Flags : public Orientable, public Hintable, public Scalable, public BorderScalable {};

class Top : public Layer {
public:
  void invalidate(const Rect &rect, const Margin &margin) override { _rect_list.push_back({rect, margin}); }
  std::vector<std::pair<Rect, Margin>> _rect_list;
};

class ZarkMixin : public ::testing::Test {
protected:
  void SetUp() override {
    TransactionMaster::use_instance();
    Animator::use_instance();
    Clock::use_instance().init(0.0);
    _top_ptr = new Top;
    frame(0.0);
  }
  void TearDown() override {
    _top_ptr->clear_immediate();
    _top_ptr->set_destroyable();
    frame(_time + 0.1);
  }
  void frame(double t) {
    _time = t;
    TransactionMaster::use_instance().send();
    Clock::use_instance().tick(t);
  }

  struct SoftSystem {
    SoftSystem() { kiv::zarn::Direct3d::use_instance().create(); }
    ~SoftSystem() { kiv::zarn::Direct3d::use_instance().release(); }
  } _soft_system;
  kiv::zarn::MemoryPresenter _presenter{64, 64};
  kiv::zarn::DirectXEngine _engine{_presenter};
  kiv::zarn::DirectXContext _device{_engine};
  Top *_top_ptr = nullptr;
  double _time = 0;
};

TEST_F(ZarkMixin, AFreshOpacifiableIsInvisibleUntilItsFirstTransactionRuns) {
  AutoPrimPtr<Box> box(new Box);
  EXPECT_EQ(0.f, box->_opacity.get_cur_value());
  EXPECT_FALSE(box->is_visible());
  EXPECT_EQ(1.f, box->_opacity.get_mt_value());
  frame(0.1);
  EXPECT_EQ(1.f, box->_opacity.get_cur_value());
  EXPECT_TRUE(box->is_visible());
}

TEST_F(ZarkMixin, FadedToZeroItIsDrawnUntilTheLastFrameAboveTheThresholdThenNeither) {
  AutoPrimPtr<Box> box(new Box);
  box->_size = Size(40, 30);
  _top_ptr->push_back(*box);
  frame(0.0);
  box->_opacity.push(0.f, 1.0, &linear);
  frame(0.5);
  EXPECT_TRUE(box->is_visible());
  _device.set_clip_rect(Rect(0, 0, 64, 64));
  {
    GraphicContext context(_device);
    _top_ptr->display(context);
  }
  EXPECT_EQ(1, box->_nbr_displays);
  // 0.996: the opacity is 0.004, just above one 255th.
  frame(0.996);
  EXPECT_TRUE(box->is_visible());
  _top_ptr->_rect_list.clear();
  frame(0.9995);
  EXPECT_FALSE(box->is_visible());
  // The frame that hides it invalidates its area.
  EXPECT_FALSE(_top_ptr->_rect_list.empty());
  {
    GraphicContext context(_device);
    _top_ptr->display(context);
  }
  EXPECT_EQ(1, box->_nbr_displays);
  frame(1.5);
  _top_ptr->_rect_list.clear();
  box->invalidate_all();
  box->_color = kiv::zarn::Color(1.f, 1.f, 0.f, 0.f);
  frame(1.6);
  EXPECT_TRUE(_top_ptr->_rect_list.empty());
}

TEST_F(ZarkMixin, OpacifiableAutoSetsTheAlphaThenPutsBackOne) {
  AutoPrimPtr<Box> box(new Box);
  box->_opacity = 0.25f;
  frame(0.1);
  GraphicContext context(_device);
  _device.concat_alpha(0.5f);
  {
    Opacifiable::Auto scope(*box, context);
    EXPECT_FLOAT_EQ(0.25f, _device.use_stack_top()._alpha);
  }
  EXPECT_FLOAT_EQ(1.f, _device.use_stack_top()._alpha);
}

TEST_F(ZarkMixin, BlendModesSetAndRestoreOnlyTheKnownOnes) {
  AutoPrimPtr<Box> box(new Box);
  GraphicContext context(_device);
  struct Case {
    int mode;
    kiv::zarn::BlendMode during;
    kiv::zarn::BlendMode after;
  };
  const Case cases[] = {
      {BlendMode_NORMAL, kiv::zarn::BlendMode_NORMAL, kiv::zarn::BlendMode_NORMAL},
      {BlendMode_MULTIPLY, kiv::zarn::BlendMode_MULTIPLY, kiv::zarn::BlendMode_NORMAL},
      {BlendMode_SCREEN, kiv::zarn::BlendMode_SCREEN, kiv::zarn::BlendMode_NORMAL},
      // Unknown: the context keeps what it had (add here), before and after.
      {7, kiv::zarn::BlendMode_ADD, kiv::zarn::BlendMode_ADD},
  };
  double t = 0.1;
  for (const Case &c : cases) {
    box->_blend_mode = static_cast<BlendMode>(c.mode);
    frame(t += 0.1);
    _device.set_blend_mode_add();
    {
      BlendModable::Auto scope(*box, context);
      EXPECT_EQ(c.during, _device.use_stack_top()._blend_mode) << c.mode;
    }
    EXPECT_EQ(c.after, _device.use_stack_top()._blend_mode) << c.mode;
  }
}

TEST_F(ZarkMixin, ASizableOfNegativeWidthLiesLeftOfItsOrigin) {
  AutoPrimPtr<Box> box(new Box);
  _top_ptr->push_back(*box);
  box->_size = Size(-20, 10);
  frame(0.1);
  EXPECT_EQ(Rect(-20, 0, 20, 10), box->get_bounding_box());
  EXPECT_TRUE(box->get_margin().is_none());
  _top_ptr->_rect_list.clear();
  box->_size = Size(30, 10);
  frame(0.2);
  ASSERT_FALSE(_top_ptr->_rect_list.empty());
  EXPECT_EQ(Rect(0, 0, 30, 10), _top_ptr->_rect_list.back().first);
}

TEST_F(ZarkMixin, FlagsStartAsTheirKindsSay) {
  AutoPrimPtr<Flags> flags(new Flags);
  // Not recorded: set on both sides at once.
  EXPECT_FALSE(flags->_hinted_flag.get_cur_value());
  EXPECT_FALSE(flags->_scale_flag.get_cur_value());
  EXPECT_FALSE(flags->_scale_border_flag.get_cur_value());
  EXPECT_TRUE(flags->is_horizontal());
  frame(0.1);
  EXPECT_TRUE(flags->_scale_border_flag.get_cur_value());
  flags->_orientation = Orientation_VERTICAL;
  frame(0.2);
  EXPECT_FALSE(flags->is_horizontal());
}

} // namespace
} // namespace kiv::zark
