#include "sperl/BoundingBox.h"
#include "sperl/ControlInterface.h"
#include "sperl/CtrlGroupItem.h"
#include "sperl/EventListenerInterface.h"
#include "sperl/Highlight.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/PicDataFactory.h"
#include "sperl/PicDataInterface.h"
#include "sperl/PicLayer.h"
#include "sperl/Picture.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/WindowInterface.h"
#include "PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sperl::AlphaRGB;
using sperl::Coord2D;
using sperl::Rect;

using sperl::test::make_apic;
using sperl::test::MemBuffer;
using sperl::test::same;

// A 1 x 1 32-bit APIC picture with alpha (opaque kinds ignore opacity).
std::vector<std::uint8_t> one_pixel(AlphaRGB c) {
  std::vector<std::uint8_t> pixel(4);
  std::memcpy(pixel.data(), &c, 4);
  return make_apic(1, 24, 1, 1, {}, pixel);
}

class OnePixel {
public:
  explicit OnePixel(AlphaRGB c)
      : _bytes(one_pixel(c)), _data(sperl::PicDataFactory::create_from_bytes(_bytes.data(), _bytes.size())) {
    _pic.set_data(*_data);
  }

  std::vector<std::uint8_t> _bytes;
  std::unique_ptr<sperl::PicDataInterface> _data;
  sperl::Picture _pic;
};

// The father of a group: records what climbs out of the tree.
class Recorder : public sperl::MessageHandlerInterface {
public:
  int send_message(sperl::MessageInterface &msg) override {
    if (auto *p = dynamic_cast<sperl::Invalidate *>(&msg)) {
      _zones.push_back(p->get_zone());
    }
    ++_nbr_msgs;
    return _answer;
  }

  std::vector<Rect> _zones;
  int _nbr_msgs = 0;
  int _answer = 0;
};

// A listener that scales values and can refuse; records what it saw.
class ScaleListener : public sperl::DefaultEventListener {
public:
  explicit ScaleListener(double factor) : _factor(factor) {}
  bool can_num_val_be_changed(int) override { return _agree; }
  double change_num_val_user(double val, int priority) override {
    _seen.push_back(val);
    _priorities.push_back(priority);
    return val * _factor;
  }
  double change_num_val_auto(double val, int priority) override { return change_num_val_user(val, priority); }
  void activate() override { ++_nbr_activations; }
  void spy_message_pre(const sperl::MessageInterface &msg) override {
    if (_on_spy) {
      _on_spy(msg);
    }
  }

  double _factor;
  bool _agree = true;
  std::vector<double> _seen;
  std::vector<int> _priorities;
  int _nbr_activations = 0;
  std::function<void(const sperl::MessageInterface &)> _on_spy;
};

// A control that records its clicks and redraws; answers as told.
class Probe : public sperl::ControlInterface {
public:
  Probe(const Coord2D &rel, const Coord2D &size, std::vector<std::string> *log_ptr, std::string name)
      : ControlInterface(rel, nullptr, 0.0, size), _log_ptr(log_ptr), _name(std::move(name)) {}

  int _click_answer = 0;
  bool _activated_at_click = false;
  std::function<void()> _on_redraw;
  using ControlInterface::redraw_top_layer;

protected:
  int mouse_click(sperl::MouseClick &) override {
    _activated_at_click = is_activated();
    if (_log_ptr != nullptr) {
      _log_ptr->push_back(_name + " click");
    }
    return _click_answer;
  }
  int redraw(sperl::Redraw &) override {
    if (_log_ptr != nullptr) {
      _log_ptr->push_back(_name + " redraw");
    }
    if (_on_redraw) {
      _on_redraw();
    }
    return 0;
  }

private:
  std::vector<std::string> *_log_ptr;
  std::string _name;
};

void show(sperl::MessageHandlerInterface &h, bool shown = true) {
  sperl::ShowObject msg(Rect::whole_area(), shown);
  h.send_message(msg);
}

sperl::MouseClick press_at(int x, int y, int state = 1) {
  return sperl::MouseClick(Rect(x, y, x, y), Coord2D(x, y), state, 0, 0);
}

// A group laid out at (0, 0), shown, under a recording father.
class Tree {
public:
  Tree() {
    _group.set_father(&_father);
    _group.refresh_coord(Coord2D(0, 0));
    show(_group);
  }

  Recorder _father;
  sperl::CtrlGroupItem _group;
};

TEST(SperlControl, WithoutListenersEveryValueInRangeIsStoredAsGiven) {
  sperl::EmptyCtrl ctrl;
  EXPECT_TRUE(ctrl.set_val_user(0.25, 200));
  EXPECT_EQ(ctrl.get_val(), 0.25);
  EXPECT_TRUE(ctrl.set_val_auto(0.75, 50));
  EXPECT_EQ(ctrl.get_val(), 0.75);
}

TEST(SperlControl, ValuesAreClampedAndNaNIsRefused) {
  sperl::EmptyCtrl ctrl;
  EXPECT_TRUE(ctrl.set_val_user(1.5, 200));
  EXPECT_EQ(ctrl.get_val(), 1.0);
  EXPECT_TRUE(ctrl.set_val_auto(-3.0, 200));
  EXPECT_EQ(ctrl.get_val(), 0.0);
  ctrl.set_val_user(0.5, 200);
  EXPECT_FALSE(ctrl.set_val_user(std::nan(""), 200));
  EXPECT_FALSE(ctrl.set_val_auto(std::numeric_limits<double>::quiet_NaN(), 200));
  EXPECT_EQ(ctrl.get_val(), 0.5);
  ctrl.set_neutral_val(std::nan(""));
  EXPECT_EQ(ctrl.get_neutral_val(), 0.5);
}

TEST(SperlControl, TheSecondListenerGetsWhatTheFirstReturns) {
  ScaleListener halving(0.5);
  ScaleListener second(1.0);
  sperl::EmptyCtrl ctrl;
  ctrl.push_back_listener(&halving);
  ctrl.push_back_listener(&second);
  EXPECT_TRUE(ctrl.set_val_user(0.8, 200));
  ASSERT_EQ(second._seen.size(), 1u);
  EXPECT_DOUBLE_EQ(second._seen[0], 0.4);
  EXPECT_EQ(second._priorities[0], 200);
  EXPECT_DOUBLE_EQ(ctrl.get_val(), 0.4);
  EXPECT_EQ(&halving.use_ci(), &ctrl);
}

TEST(SperlControl, ARefusingListenerLeavesTheValueAlone) {
  ScaleListener refusing(1.0);
  refusing._agree = false;
  sperl::EmptyCtrl ctrl(Coord2D(0, 0), &refusing, 0.3, Coord2D(10, 10));
  EXPECT_FALSE(ctrl.set_val_user(0.9, 200));
  EXPECT_FALSE(ctrl.set_val_auto(0.9, 200));
  EXPECT_EQ(ctrl.get_val(), 0.3);
  EXPECT_TRUE(refusing._seen.empty());
}

TEST(SperlControl, AutoUpdateOffStoresWithoutInvalidatingWhileAutoAlwaysInvalidates) {
  Tree tree;
  sperl::EmptyCtrl ctrl(Coord2D(5, 6), nullptr, 0.0, Coord2D(10, 20));
  tree._group.push_back(ctrl);
  ASSERT_TRUE(ctrl.is_shown());
  ctrl.need_auto_update(false);
  tree._father._zones.clear();
  ctrl.set_val_user(0.5, 200);
  EXPECT_EQ(ctrl.get_val(), 0.5);
  EXPECT_TRUE(tree._father._zones.empty());
  ctrl.set_val_auto(0.6, 50);
  ASSERT_EQ(tree._father._zones.size(), 1u);
  EXPECT_EQ(tree._father._zones[0], Rect(5, 6, 15, 26));
  ctrl.need_auto_update(true);
  ctrl.set_val_user(0.7, 200);
  EXPECT_EQ(tree._father._zones.size(), 2u);
}

TEST(SperlControl, AHiddenControlDrawsNothingAndInvalidatesNothing) {
  Tree tree;
  std::vector<std::string> log;
  Probe ctrl(Coord2D(0, 0), Coord2D(10, 10), &log, "p");
  tree._group.push_back(ctrl);
  show(ctrl, false);
  MemBuffer buf(4, 4, AlphaRGB{0, 0, 0, 0});
  sperl::Redraw redraw(Rect(0, 0, 4, 4), buf);
  tree._father._zones.clear();
  EXPECT_EQ(ctrl.send_message(redraw), 0);
  EXPECT_EQ(ctrl.invalidate_all(), 0);
  ctrl.set_val_auto(0.3, 50);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(tree._father._zones.empty());
  show(ctrl, true);
  ctrl.send_message(redraw);
  EXPECT_EQ(log, std::vector<std::string>{"p redraw"});
}

TEST(SperlControl, APressActivatesAnEnabledControlBeforeItsClickHandler) {
  ScaleListener listener(1.0);
  Probe ctrl(Coord2D(0, 0), Coord2D(10, 10), nullptr, "p");
  ctrl.set_listener(&listener);
  auto release = press_at(1, 1, 0);
  ctrl.send_message(release);
  EXPECT_FALSE(ctrl.is_activated());
  ctrl.disable();
  auto press = press_at(1, 1);
  ctrl.send_message(press);
  EXPECT_FALSE(ctrl.is_activated());
  ctrl.enable();
  ctrl.send_message(press);
  EXPECT_TRUE(ctrl._activated_at_click);
  EXPECT_EQ(listener._nbr_activations, 1);
  ctrl.deactivate();
  EXPECT_FALSE(ctrl.is_activated());
}

TEST(SperlControl, RemoveListenerRemovesEveryCopyAndKeepsTheOrder) {
  ScaleListener a(1.0);
  ScaleListener b(1.0);
  sperl::EmptyCtrl ctrl;
  ctrl.push_back_listener(&a);
  ctrl.push_back_listener(&b);
  ctrl.push_back_listener(&a);
  ctrl.push_back_listener(nullptr);
  EXPECT_EQ(ctrl.get_nbr_listeners(), 3);
  ctrl.remove_listener(&a);
  ASSERT_EQ(ctrl.get_nbr_listeners(), 1);
  EXPECT_EQ(ctrl.get_listener(), &b);
  ctrl.push_back_listener(&a);
  ctrl.push_back_listener_unique(&b);
  EXPECT_EQ(ctrl.get_listener(0), &a);
  EXPECT_EQ(ctrl.get_listener(1), &b);
  ctrl.set_listener(nullptr);
  EXPECT_EQ(ctrl.get_listener(), nullptr);
}

TEST(SperlControl, ChangingListenersDuringDispatchThrowsAndKeepsTheList) {
  ScaleListener listener(1.0);
  ScaleListener other(1.0);
  sperl::EmptyCtrl ctrl;
  ctrl.set_listener(&listener);
  struct Case {
    std::function<void()> _op;
    std::string _text;
  };
  const std::vector<Case> cases = {
      {[&] { ctrl.set_listener(&other); }, "sperl::ControlInterface::set_listener() : Recursive call."},
      {[&] { ctrl.push_back_listener(&other); }, "sperl::ControlInterface::push_back_listener() : Recursive call."},
      {[&] { ctrl.remove_listener(&listener); }, "sperl::ControlInterface::remove_listener() : Recursive call."},
  };
  for (const Case &c : cases) {
    std::string caught;
    listener._on_spy = [&](const sperl::MessageInterface &) {
      try {
        c._op();
      } catch (const std::runtime_error &e) {
        caught = e.what();
      }
    };
    sperl::Disconnecting msg;
    ctrl.send_message(msg);
    EXPECT_EQ(caught, c._text);
    ASSERT_EQ(ctrl.get_nbr_listeners(), 1);
    EXPECT_EQ(ctrl.get_listener(), &listener);
  }
  listener._on_spy = nullptr;
  ctrl.set_listener(&other);
  EXPECT_EQ(ctrl.get_listener(), &other);
}

TEST(SperlControl, RequestsWithoutAGroupAreRefused) {
  sperl::EmptyCtrl ctrl;
  std::int32_t id = 0;
  sperl::SetTimer set_timer(ctrl, 0.1f, id);
  sperl::ClearTimer clear_timer(id);
  sperl::MouseCapture capture(ctrl, sperl::MouseCapture::TrackingType_ABSOLUTE);
  sperl::MouseRelease release(ctrl);
  sperl::Invalidate inval(0, 0, 1, 1);
  sperl::MouseDirectCapture direct(ctrl);
  for (sperl::MessageInterface *msg_ptr : std::vector<sperl::MessageInterface *>{
           &set_timer, &clear_timer, &capture, &release, &inval, &direct}) {
    EXPECT_EQ(ctrl.send_message(*msg_ptr), -1);
  }
  Tree tree;
  tree._group.push_back(ctrl);
  tree._father._answer = 7;
  EXPECT_EQ(ctrl.send_message(capture), 7);
}

TEST(SperlControl, BoundingBoxesContainTheirPointsAndCustomCheckersDecide) {
  sperl::BoundingBoxDefaultChecker unset;
  EXPECT_FALSE(unset.check_point(Coord2D(0, 0)));
  EXPECT_FALSE(unset.check_point(Coord2D(-2147483647 - 1, -2147483647 - 1)));
  sperl::BoundingBoxDefaultChecker box(Coord2D(10, 10));
  EXPECT_TRUE(box.check_point(Coord2D(0, 0)));
  EXPECT_TRUE(box.check_point(Coord2D(9, 9)));
  EXPECT_FALSE(box.check_point(Coord2D(10, 5)));
  class Diagonal : public sperl::BoundingBoxCustomChecker {
  public:
    bool check_point(const Coord2D &p) const override { return p._x == p._y; }
  } diagonal;
  box.set_custom_checker(diagonal);
  EXPECT_EQ(diagonal.get_def(), &box);
  EXPECT_TRUE(box.check_point(Coord2D(50, 50)));
  EXPECT_FALSE(box.check_point(Coord2D(1, 2)));
  // A control tests window points against its box moved to its coordinate.
  sperl::EmptyCtrl ctrl(Coord2D(0, 0), nullptr, 0.0, Coord2D(10, 10));
  ctrl.refresh_coord(Coord2D(100, 100));
  EXPECT_TRUE(ctrl.check_point(Coord2D(100, 109)));
  EXPECT_FALSE(ctrl.check_point(Coord2D(5, 5)));
}

TEST(SperlControl, PicturesAreHitTestedThroughTheDefaultChecker) {
  OnePixel pixel(AlphaRGB{1, 2, 3, 255});
  sperl::Picture empty;
  const sperl::BoundingBoxDefaultChecker &checker = pixel._pic;
  EXPECT_TRUE(checker.check_point(Coord2D(0, 0)));
  EXPECT_FALSE(checker.check_point(Coord2D(1, 0)));
  EXPECT_EQ(checker.get_box(), Rect(0, 0, 1, 1));
  pixel._pic.set_hot(Coord2D(1, 1));
  EXPECT_TRUE(checker.check_point(Coord2D(-1, -1)));
  EXPECT_FALSE(static_cast<const sperl::BoundingBoxDefaultChecker &>(empty).check_point(Coord2D(0, 0)));
}

TEST(SperlControl, HighlightChannelsKeepPicturesPresenceAndMapping) {
  sperl::HighlightMixin hl;
  OnePixel red(AlphaRGB{0, 0, 255, 255});
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(hl.get_nbr_highlight_pic(c), 1);
    EXPECT_FALSE(hl.has_highlight_pic(c));
  }
  hl.set_nbr_highlight_pic(2, 3);
  hl.set_highlight_pic(2, red._pic, 1);
  EXPECT_TRUE(hl.has_highlight_pic(2));
  EXPECT_TRUE(hl.use_highlight_pic(2, 1).has_data());
  EXPECT_FALSE(hl.use_highlight_pic(2, 0).has_data());
  // Out-of-range indices read an existing entry instead of memory past it.
  EXPECT_FALSE(hl.use_highlight_pic(2, 99).has_data());
  EXPECT_FALSE(hl.use_highlight_pic(-4, -1).has_data());
  hl.remove_highlight_pic(2);
  EXPECT_FALSE(hl.has_highlight_pic(2));
  EXPECT_EQ(hl.get_nbr_highlight_pic(2), 3);
  EXPECT_FALSE(hl.use_highlight_pic(2, 1).has_data());
  EXPECT_EQ(hl.map_highlight_val(1, 0.3), 0.3);
  hl.set_highlight_mapping(1, [](double x) { return x * 2; });
  EXPECT_EQ(hl.map_highlight_val(1, 0.3), 0.6);

  sperl::EmptyCtrl ctrl;
  ctrl.highlight(3, true);
  EXPECT_TRUE(ctrl.is_highlighted(3));
  ctrl.highlight(3, 0.f);
  EXPECT_FALSE(ctrl.is_highlighted(3));
  ctrl.highlight(9, 1.f);
  EXPECT_FALSE(ctrl.is_highlighted(9));
}

TEST(SperlControl, OpacityChoosesBetweenNothingBlendAndCopy) {
  OnePixel green(AlphaRGB{0, 200, 0, 255});
  struct Case {
    float _alpha;
    AlphaRGB _expected;
  };
  const std::vector<Case> cases = {
      {0.003f, AlphaRGB{0, 0, 0, 7}},
      {255.f / 256.f, AlphaRGB{0, 200, 0, 255}},
      {1.0f, AlphaRGB{0, 200, 0, 255}},
  };
  for (const Case &c : cases) {
    for (int kind = 0; kind < 3; ++kind) {
      MemBuffer buf(1, 1, AlphaRGB{0, 0, 0, 7});
      if (kind == 0) {
        green._pic.blit_auto(Rect(0, 0, 1, 1), buf, c._alpha);
      } else if (kind == 1) {
        green._pic.blit_subpix_auto(0.f, 0.f, Coord2D(1, 1), buf, c._alpha);
      } else {
        green._pic.blit_rotate_auto(0.f, 0.f, Coord2D(1, 1), 0.f, buf, c._alpha);
      }
      EXPECT_TRUE(same(buf.at(0, 0), c._expected)) << c._alpha << " kind " << kind;
    }
  }
  MemBuffer buf(1, 1, AlphaRGB{0, 0, 0, 7});
  green._pic.blit_auto(Rect(0, 0, 1, 1), buf, 0.5f);
  EXPECT_NEAR(buf.at(0, 0)._g, 100, 1);
}

TEST(SperlControl, TheTopLayerDrawsOnlyItsCurrentSetPicture) {
  OnePixel blue(AlphaRGB{255, 0, 0, 255});
  Probe ctrl(Coord2D(0, 0), Coord2D(1, 1), nullptr, "p");
  show(ctrl);
  MemBuffer buf(1, 1, AlphaRGB{0, 0, 0, 0});
  sperl::Redraw redraw(Rect(0, 0, 1, 1), buf);
  ctrl.set_top_layer_nbr_pic(2);
  ctrl.set_top_layer_pic(1, blue._pic);
  ctrl.redraw_top_layer(redraw, 0, 0);
  EXPECT_EQ(buf.at(0, 0)._b, 0) << "disabled";
  ctrl.enable_top_layer(true);
  ctrl.redraw_top_layer(redraw, 0, 0);
  EXPECT_EQ(buf.at(0, 0)._b, 0) << "no current picture";
  ctrl.set_cur_top_layer_pic(0);
  ctrl.redraw_top_layer(redraw, 0, 0);
  EXPECT_EQ(buf.at(0, 0)._b, 0) << "unset entry";
  ctrl.set_cur_top_layer_pic(5);
  ctrl.redraw_top_layer(redraw, 0, 0);
  EXPECT_EQ(buf.at(0, 0)._b, 0) << "beyond the list";
  ctrl.set_cur_top_layer_pic(1);
  ctrl.redraw_top_layer(redraw, 0, 0);
  EXPECT_EQ(buf.at(0, 0)._b, 255);
}

TEST(SperlControl, TheDefaultListenerReportsToItsMiscManager) {
  class Mgr : public sperl::MiscMgrInterface {
  public:
    void misc_change_num_val(double val, int index) override {
      _val = val;
      _index = index;
    }
    void misc_spy_message_pre(const sperl::MessageInterface &) override { ++_nbr_pre; }
    void misc_spy_message_post(const sperl::MessageInterface &) override { ++_nbr_post; }
    double _val = -1;
    int _index = -1;
    int _nbr_pre = 0;
    int _nbr_post = 0;
  } mgr;
  sperl::DefaultEventListener listener;
  listener.set_misc_mgr(mgr);
  EXPECT_EQ(mgr.get_def_list_ptr(), &listener);
  sperl::EmptyCtrl ctrl(Coord2D(0, 0), &listener, 0.0, Coord2D(1, 1));
  ctrl.set_val_user(0.25, 200);
  EXPECT_EQ(mgr._val, 0.25);
  EXPECT_EQ(mgr._index, 200);
  sperl::Disconnecting msg;
  ctrl.send_message(msg);
  EXPECT_EQ(mgr._nbr_pre, 1);
  EXPECT_EQ(mgr._nbr_post, 1);
}

TEST(SperlLayout, AClickOnOverlappingControlsReachesTheLastPushedFirst) {
  Tree tree;
  std::vector<std::string> log;
  Probe under(Coord2D(0, 0), Coord2D(20, 20), &log, "under");
  Probe over(Coord2D(10, 10), Coord2D(20, 20), &log, "over");
  tree._group.push_back(under);
  tree._group.push_back(over);
  auto click = press_at(15, 15);
  EXPECT_EQ(tree._group.send_message(click), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"over click", "under click"}));
  log.clear();
  over._click_answer = 1;
  EXPECT_EQ(tree._group.send_message(click), 1);
  EXPECT_EQ(log, std::vector<std::string>{"over click"});
  log.clear();
  auto outside = press_at(25, 5);
  tree._group.send_message(outside);
  EXPECT_TRUE(log.empty());
}

TEST(SperlLayout, ARedrawReachesOverlappingControlsInInsertionOrder) {
  Tree tree;
  std::vector<std::string> log;
  Probe under(Coord2D(0, 0), Coord2D(20, 20), &log, "under");
  Probe over(Coord2D(10, 10), Coord2D(20, 20), &log, "over");
  Probe far(Coord2D(200, 200), Coord2D(5, 5), &log, "far");
  tree._group.push_back(under);
  tree._group.push_back(over);
  tree._group.push_back(far);
  MemBuffer buf(128, 128, AlphaRGB{0, 0, 0, 0});
  sperl::Redraw redraw(Rect(0, 0, 128, 128), buf);
  tree._group.send_message(redraw);
  EXPECT_EQ(log, (std::vector<std::string>{"under redraw", "over redraw"}));
}

TEST(SperlLayout, AControlErasingItselfStopsTheWalk) {
  Tree tree;
  std::vector<std::string> log;
  Probe first(Coord2D(0, 0), Coord2D(20, 20), &log, "first");
  Probe second(Coord2D(0, 0), Coord2D(20, 20), &log, "second");
  tree._group.push_back(first);
  tree._group.push_back(second);
  first._on_redraw = [&] { tree._group.erase(first); };
  MemBuffer buf(128, 128, AlphaRGB{0, 0, 0, 0});
  sperl::Redraw redraw(Rect(0, 0, 128, 128), buf);
  tree._group.send_message(redraw);
  EXPECT_EQ(log, std::vector<std::string>{"first redraw"});
  EXPECT_EQ(tree._group.get_nbr_controls(), 1);
  EXPECT_EQ(first.get_group(), nullptr);
  EXPECT_FALSE(first.is_shown());
  EXPECT_EQ(tree._group.erase(first), -1);
  EXPECT_EQ(tree._group.erase(7), -1);
}

TEST(SperlLayout, GroupsPlaceTheirControlsAndSubGroups) {
  Tree tree;
  sperl::CtrlGroupItem sub;
  sperl::EmptyCtrl ctrl(Coord2D(3, 4), nullptr, 0.0, Coord2D(1, 1));
  sub.push_back(ctrl);
  EXPECT_EQ(tree._group.push_back(sub), 1);
  EXPECT_TRUE(ctrl.is_shown());
  tree._group.refresh_coord(Coord2D(100, 200));
  EXPECT_EQ(ctrl.get_coord(), Coord2D(103, 204));
  ctrl.set_rel_coord(Coord2D(1, 1));
  EXPECT_EQ(ctrl.get_coord(), Coord2D(101, 201));
  auto click = press_at(101, 201);
  ctrl.deactivate();
  tree._group.send_message(click);
  EXPECT_TRUE(ctrl.is_activated());
  EXPECT_EQ(tree._group.erase(sub), 0);
  EXPECT_FALSE(ctrl.is_shown());
  EXPECT_EQ(tree._group.erase(sub), -1);
}

TEST(ApicPicture, PicLayerSkipsBlendsAndCopiesByAlpha) {
  OnePixel red(AlphaRGB{0, 0, 200, 255});
  OnePixel green(AlphaRGB{0, 200, 0, 255});
  OnePixel blue(AlphaRGB{200, 0, 0, 255});
  sperl::PicLayer layer(Coord2D(0, 0), nullptr, 0.0, Coord2D(1, 1));
  show(layer);
  layer.add_pic(red._pic, 0.003f);
  MemBuffer buf(1, 1, AlphaRGB{0, 0, 0, 0});
  sperl::Redraw redraw(Rect(0, 0, 1, 1), buf);
  layer.send_message(redraw);
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{0, 0, 0, 0}));
  layer.add_pic(green._pic, 0.5f);
  layer.send_message(redraw);
  EXPECT_EQ(buf.at(0, 0)._r, 0);
  EXPECT_NEAR(buf.at(0, 0)._g, 100, 1);
  layer.add_pic(blue._pic, 1.0f);
  layer.send_message(redraw);
  EXPECT_TRUE(same(buf.at(0, 0), AlphaRGB{200, 0, 0, 255}));
  layer.set_single_pic(0);
  EXPECT_EQ(layer.get_alpha(0), 1.f);
  EXPECT_EQ(layer.get_alpha(2), 0.f);
  layer.set_alpha(1, 7.f);
  EXPECT_EQ(layer.get_alpha(1), 1.f);
  layer.set_alpha(1, std::nanf(""));
  EXPECT_EQ(layer.get_alpha(1), 0.f);
  EXPECT_EQ(layer.get_alpha(99), 0.f);
}

TEST(ApicPicture, APressOnAPicLayerRaisesCustomEventZero) {
  class Events : public sperl::DefaultEventListener {
  public:
    void send_custom_event(long code, void *data_ptr) override {
      _codes.push_back(code);
      _data_ptr = data_ptr;
    }
    std::vector<long> _codes;
    void *_data_ptr = nullptr;
  } events;
  sperl::PicLayer layer(Coord2D(0, 0), &events, 0.0, Coord2D(1, 1));
  auto release = press_at(0, 0, 0);
  layer.send_message(release);
  EXPECT_TRUE(events._codes.empty());
  auto press = press_at(0, 0);
  layer.send_message(press);
  EXPECT_EQ(events._codes, std::vector<long>{0});
  EXPECT_EQ(events._data_ptr, &press);
  layer.disable();
  layer.send_message(press);
  EXPECT_EQ(events._codes.size(), 1u);
}

// A window that answers the direct-mouse requests as a platform one does.
class DirectWindow : public sperl::WindowInterface {
public:
  DirectWindow() : sperl::WindowInterface(Coord2D(100, 100)) {}
  int send_message(sperl::MessageInterface &msg) override {
    if (auto *p = dynamic_cast<sperl::MouseDirectCapture *>(&msg)) {
      capture_direct_mouse(p->get_target());
      return 0;
    }
    if (auto *p = dynamic_cast<sperl::MouseDirectRelease *>(&msg)) {
      release_direct_mouse(p->get_target());
      return 0;
    }
    return -1;
  }

protected:
  int do_open(void *) override { return 0; }
  void do_close() override {}
};

// Records direct moves; may run an action from inside one.
class DirectProbe : public sperl::ControlInterface {
public:
  DirectProbe(std::vector<std::string> &log, std::string name)
      : ControlInterface(Coord2D(0, 0), nullptr, 0.0, Coord2D(1, 1)), _log(log), _name(std::move(name)) {}
  std::function<void()> _on_move;

protected:
  int mouse_direct_move(sperl::MouseDirectMove &msg) override {
    _log.push_back(_name + " " + std::to_string(msg.get_pos()._x) + "," + std::to_string(msg.get_pos()._y));
    if (_on_move) {
      _on_move();
    }
    return 0;
  }

private:
  std::vector<std::string> &_log;
  std::string _name;
};

TEST(SperlWindow, DirectMouseControlsSeeEveryMoveInTheirOwnCoordinates) {
  DirectWindow window;
  sperl::CtrlGroupItem group;
  group.set_father(&window);
  group.refresh_coord(Coord2D(0, 0));
  std::vector<std::string> log;
  DirectProbe a(log, "a");
  DirectProbe b(log, "b");
  a.set_rel_coord(Coord2D(10, 20));
  group.push_back(a);
  group.push_back(b);
  sperl::MouseDirectCapture cap_a(a);
  sperl::MouseDirectCapture cap_b(b);
  EXPECT_EQ(a.send_message(cap_a), 0);
  EXPECT_EQ(b.send_message(cap_b), 0);
  EXPECT_EQ(a.send_message(cap_a), 0);
  window.mouse_direct_move(Coord2D(15, 25));
  EXPECT_EQ(log, (std::vector<std::string>{"a 5,5", "b 15,25"}));

  // a drops b, then itself, while the set is walked: b hears nothing more.
  log.clear();
  a._on_move = [&] {
    sperl::MouseDirectRelease rel_b(b);
    b.send_message(rel_b);
    sperl::MouseDirectRelease rel_a(a);
    a.send_message(rel_a);
  };
  window.mouse_direct_move(Coord2D(10, 20));
  EXPECT_EQ(log, std::vector<std::string>{"a 0,0"});
  log.clear();
  window.mouse_direct_move(Coord2D(10, 20));
  EXPECT_TRUE(log.empty());
}

} // namespace
