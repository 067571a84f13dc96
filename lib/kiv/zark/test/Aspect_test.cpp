#include "kiv/zark/Animator.h"
#include "kiv/zark/AspectColorAB.h"
#include "kiv/zark/AspectColorProcessorBase.h"
#include "kiv/zark/AutoPrimPtr.h"
#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/LayerAspectColorAB.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXContext.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/DisplayClock.h"
#include "kiv/zarn/render/Presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kiv::zark {
namespace {

using kiv::zarn::Clock;
using kiv::zarn::Color;
using kiv::zarw::Margin;
using kiv::zarw::Rect;

// Scales the colour channels by a gain kept in its key.
class GainProcessor : public AspectColorProcessorBase {
public:
  void set_gain(float gain) {
    _gain = gain;
    use_key().assign(reinterpret_cast<const uint8_t *>(&gain), reinterpret_cast<const uint8_t *>(&gain) + 4);
  }
  void make(GraphicContext &context) override { need_make(context); }
  void process_color(kiv::zarn::PixArgbLE *, unsigned int) const override {}
  void process_color(Color &color) const override {
    color._r *= _gain;
    color._g *= _gain;
    color._b *= _gain;
  }

protected:
  void do_init(GraphicContext &) override {}

private:
  float _gain = 1;
};

// Follows the processor above it, as the widget theme's colours do.
class ColorAspect : public AspectKeyedBase {
public:
  void make(GraphicContext &context) override {
    bool changed_flag = need_make(context);
    const auto *proc_ptr = context.get_ptr<AspectColorProcessorBase>();
    if (proc_ptr != nullptr) {
      changed_flag = proc_ptr->update(_known) || changed_flag;
    }
    if (changed_flag) {
      use_key() = _known;
      _color = _base;
      if (proc_ptr != nullptr) {
        proc_ptr->process_color(_color);
      }
    }
    _changed_flag = changed_flag;
  }
  int _nbr_inits = 0;
  bool _changed_flag = false;
  Key _known;
  Color _base{1.f, 0.5f, 0.5f, 0.5f};
  Color _color;

protected:
  void do_init(GraphicContext &) override { ++_nbr_inits; }
};

class Top : public Layer {
public:
  void invalidate(const Rect &rect, const Margin &margin) override { _rect_list.push_back({rect, margin}); }
  std::vector<std::pair<Rect, Margin>> _rect_list;
};

// Reads the published aspect while it draws.
class Reader : public virtual Primitive {
public:
  Reader() { set_no_bounding_box(); }
  void display(GraphicContext &context) override { _seen = context.get<AspectColorAB>(); }
  AspectColorAB _seen;
};

class ZarkAspect : public ::testing::Test {
protected:
  struct SoftSystem {
    SoftSystem() { kiv::zarn::Direct3d::use_instance().create(); }
    ~SoftSystem() { kiv::zarn::Direct3d::use_instance().release(); }
  } _soft_system;
  kiv::zarn::MemoryPresenter _presenter{64, 64};
  kiv::zarn::DirectXEngine _engine{_presenter};
  kiv::zarn::DirectXContext _device{_engine};
};

TEST_F(ZarkAspect, TheFirstMakeRunsDoInitOnceOnly) {
  ColorAspect aspect;
  GraphicContext context(_device);
  aspect.make(context);
  EXPECT_TRUE(aspect._changed_flag);
  aspect.make(context);
  GraphicContext other(_device);
  aspect.make(other);
  EXPECT_EQ(1, aspect._nbr_inits);
  EXPECT_FALSE(aspect._changed_flag);
}

TEST_F(ZarkAspect, UpdateCopiesADifferentKeyOnly) {
  GainProcessor proc;
  proc.set_gain(2.f);
  AspectKeyedBase::Key known = proc.get_key();
  EXPECT_FALSE(proc.update(known));
  EXPECT_EQ(proc.get_key(), known);
  for (AspectKeyedBase::Key other : {AspectKeyedBase::Key{}, AspectKeyedBase::Key{1}, AspectKeyedBase::Key{1, 2, 3, 4, 5}}) {
    EXPECT_TRUE(proc.update(other));
    EXPECT_EQ(proc.get_key(), other);
  }
}

TEST_F(ZarkAspect, AProcessorPublishedAboveChangesTheNextMake) {
  ColorAspect aspect;
  GraphicContext context(_device);
  aspect.make(context);
  EXPECT_EQ(aspect._base, aspect._color);
  aspect.make(context);
  EXPECT_FALSE(aspect._changed_flag);
  GainProcessor proc;
  proc.set_gain(0.5f);
  context.save();
  // Under its own type only: not found.
  context.set(proc);
  aspect.make(context);
  EXPECT_FALSE(aspect._changed_flag);
  context.set<AspectColorProcessorBase>(proc);
  aspect.make(context);
  EXPECT_TRUE(aspect._changed_flag);
  EXPECT_FLOAT_EQ(0.25f, aspect._color._r);
  EXPECT_EQ(proc.get_key(), aspect.get_key());
  aspect.make(context);
  EXPECT_FALSE(aspect._changed_flag);
  context.restore();
}

TEST_F(ZarkAspect, ColorABKeysItsValuesAsBigEndianSingles) {
  AspectColorAB aspect;
  EXPECT_TRUE(aspect.get_key().empty());
  aspect.set(-16.f, 93.f);
  EXPECT_EQ(-16.f, aspect.get_a());
  EXPECT_EQ(93.f, aspect.get_b());
  // -16 is 0xC1800000, 93 is 0x42BA0000.
  const AspectKeyedBase::Key expected{0xC1, 0x80, 0x00, 0x00, 0x42, 0xBA, 0x00, 0x00};
  EXPECT_EQ(expected, aspect.get_key());
  AspectKeyedBase::Key known = aspect.get_key();
  aspect.set(-16.f, 93.f);
  EXPECT_FALSE(aspect.update(known));
  AspectColorAB copy(aspect);
  EXPECT_TRUE(copy.get_key().empty());
  EXPECT_EQ(aspect, copy);
  AspectColorAB other;
  EXPECT_FALSE(other < aspect);
  EXPECT_TRUE(aspect < other);
  other = aspect;
  EXPECT_EQ(aspect, other);
  EXPECT_TRUE(other.get_key().empty());
}

TEST_F(ZarkAspect, ALayerPublishesItsValuesAndIsDrawnAgainWhileTheyMove) {
  TransactionMaster::use_instance();
  Animator::use_instance();
  Clock::use_instance().init(0.0);
  Top *top_ptr = new Top;
  {
    AutoPrimPtr<LayerAspectColorAB> layer(new LayerAspectColorAB);
    AutoPrimPtr<Reader> reader(new Reader);
    top_ptr->push_back(*layer);
    layer->push_back(*reader);
    layer->_a = -16.f;
    layer->_b = 93.f;
    TransactionMaster::use_instance().send();
    Clock::use_instance().tick(0.1);
    _device.set_clip_rect(Rect(0, 0, 64, 64));
    {
      GraphicContext context(_device);
      top_ptr->display(context);
      EXPECT_EQ(nullptr, context.get_ptr<AspectColorAB>());
    }
    EXPECT_EQ(-16.f, reader->_seen.get_a());
    EXPECT_EQ(93.f, reader->_seen.get_b());
    layer->_a.push(0.f, 1.0, &linear);
    TransactionMaster::use_instance().send();
    double t = 0.1;
    for (int i = 0; i < 5; ++i) {
      top_ptr->_rect_list.clear();
      Clock::use_instance().tick(t += 0.1);
      EXPECT_FALSE(top_ptr->_rect_list.empty()) << i;
    }
    Clock::use_instance().tick(5.0);
    top_ptr->_rect_list.clear();
    Clock::use_instance().tick(5.1);
    EXPECT_TRUE(top_ptr->_rect_list.empty());
  }
  top_ptr->set_destroyable();
  TransactionMaster::use_instance().send();
  Clock::use_instance().tick(5.2);
}

} // namespace
} // namespace kiv::zark
