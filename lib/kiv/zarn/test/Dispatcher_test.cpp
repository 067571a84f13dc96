#include "FrameRig.h"

#include "kiv/zarn/base/EventDispatcherStandard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::RecordingView;
using kiv::zarw::Point;
using kiv::zarw::Size;
using Mouse = EventDispatcherStandardMouse<class Clicky>;

class Clicky : public Frame {
public:
  explicit Clicky(const char *name) : Frame(name), _std(*this) {}
  ~Clicky() override {
    remove(_std);
    remove_from_parents();
  }
  void single(Event & /*e*/) { _calls.push_back("single"); }
  void dbl(Event & /*e*/) { _calls.push_back("double"); }
  void key_spatial(Event & /*e*/) { _calls.push_back(std::string(get_debug_name()) + " key spatial"); }
  void key_crumb(Event & /*e*/) { _calls.push_back(std::string(get_debug_name()) + " key crumb"); }
  void key_block(Event &e) {
    _calls.push_back(std::string(get_debug_name()) + " blocks");
    e.block();
  }
  void focus(Event & /*e*/) { _calls.push_back(std::string(get_debug_name()) + " focus"); }
  void capture(Event & /*e*/) { _calls.push_back(std::string(get_debug_name()) + " capture"); }
  void moved(Event & /*e*/) { _calls.push_back("moved"); }
  void dropped(Event & /*e*/) { _calls.push_back("dropped"); }
  void lost(Event & /*e*/) { _calls.push_back("lost"); }

  EventDispatcherStandard<Clicky> _std;
  std::vector<std::string> _calls;
};

void press(RecordingView &view, int button, int clicks) {
  view.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(5, 5), true, button, clicks);
}

TEST(ZarnDispatcher, ARightPressWithOnlyLeftHandlersCallsAndCountsNothing) {
  RecordingView view;
  Clicky f("f");
  view.root().insert_top(f);
  f._std._mouse.configure_mouse_button_pressed(Event::Pass_SPATIAL, Mouse::Button_LEFT, Mouse::ClickCount_ONE,
                                               &Clicky::single);
  f.add(f._std);
  press(view, 2, 1);
  EXPECT_TRUE(f._calls.empty());
  Event e;
  e._type = Event::Type_MOUSE_BUTTON_PRESSED;
  e._pass = Event::Pass_SPATIAL;
  e._mouse._button_nbr = 2;
  e._mouse._click_count = 1;
  EXPECT_FALSE(f.get_event_type_counter().does_support(e));
  EXPECT_FALSE(view.root().get_event_type_counter().does_support(e));
  e._mouse._button_nbr = 1;
  EXPECT_TRUE(view.root().get_event_type_counter().does_support(e));
}

TEST(ZarnDispatcher, ClickCountsCycleWithTheLargestConfiguredOne) {
  RecordingView view;
  Clicky f("f");
  view.root().insert_top(f);
  f._std._mouse.configure_mouse_button_pressed(Event::Pass_SPATIAL, Mouse::Button_LEFT, Mouse::ClickCount_ONE,
                                               &Clicky::single);
  f._std._mouse.configure_mouse_button_pressed(Event::Pass_SPATIAL, Mouse::Button_LEFT, Mouse::ClickCount_TWO,
                                               &Clicky::dbl);
  f.add(f._std);
  for (int clicks = 1; clicks <= 4; ++clicks) {
    press(view, 1, clicks);
  }
  EXPECT_EQ(f._calls, (std::vector<std::string>{"single", "double", "single", "double"}));
}

TEST(ZarnDispatcher, ClickCountZeroOrAThirdButtonCallsNoHandler) {
  RecordingView view;
  Clicky f("f");
  view.root().insert_top(f);
  f._std._mouse.configure_mouse_button_pressed(Event::Pass_SPATIAL, Mouse::Button_LEFT, Mouse::ClickCount_ONE,
                                               &Clicky::single);
  f._std._mouse.configure_mouse_button_pressed(Event::Pass_SPATIAL, Mouse::Button_RIGHT, Mouse::ClickCount_ONE,
                                               &Clicky::single);
  f.add(f._std);
  struct Case {
    int button;
    int clicks;
  };
  for (const Case c : {Case{1, 0}, Case{3, 1}, Case{0, 1}, Case{-1, 1}, Case{1, -5}}) {
    // Straight to the dispatcher, whatever the counters say.
    Event e;
    e._type = Event::Type_MOUSE_BUTTON_PRESSED;
    e._pass = Event::Pass_SPATIAL;
    e._mouse._button_nbr = c.button;
    e._mouse._click_count = c.clicks;
    f._std.dispatch(e);
    EXPECT_TRUE(f._calls.empty()) << c.button << " " << c.clicks;
    f._calls.clear();
  }
}

TEST(ZarnDispatcher, ASpatialKeyHandlerFiresOnlyOverItsFrameAndACrumbOneForUnblockedKeys) {
  RecordingView view;
  Clicky spatial("spatial");
  Clicky crumb("crumb");
  Clicky blocker("blocker");
  spatial.set_bounds(Size(10, 10));
  blocker.set_origin(Point(100, 0));
  blocker.set_bounds(Size(10, 10));
  view.root().insert_top(crumb);
  view.root().insert_top(spatial);
  view.root().insert_top(blocker);
  spatial._std._keyboard.configure_key(Event::Pass_SPATIAL, &Clicky::key_spatial);
  crumb._std._keyboard.configure_key(Event::Pass_CRUMB, &Clicky::key_crumb);
  blocker._std._keyboard.configure_key(Event::Pass_SPATIAL, &Clicky::key_block);
  spatial.add(spatial._std);
  crumb.add(crumb._std);
  blocker.add(blocker._std);

  view.mouse(Event::Type_MOUSE_MOVED, Point(5, 5));
  view.key(Event::Type_KEY_PRESSED);
  EXPECT_EQ(spatial._calls, std::vector<std::string>{"spatial key spatial"});
  EXPECT_EQ(crumb._calls, std::vector<std::string>{"crumb key crumb"});

  view.mouse(Event::Type_MOUSE_MOVED, Point(50, 50));
  view.key(Event::Type_KEY_PRESSED);
  EXPECT_EQ(spatial._calls.size(), 1u);
  EXPECT_EQ(crumb._calls.size(), 2u);

  // Over the blocker: no crumb pass follows.
  view.mouse(Event::Type_MOUSE_MOVED, Point(105, 5));
  view.key(Event::Type_KEY_PRESSED);
  EXPECT_EQ(blocker._calls, std::vector<std::string>{"blocker blocks"});
  EXPECT_EQ(crumb._calls.size(), 2u);
}

TEST(ZarnDispatcher, AFocusGiftToAnotherFrameDoesNotCallThisOne) {
  RecordingView view;
  Clicky a("a");
  Clicky b("b");
  view.root().insert_top(a);
  view.root().insert_top(b);
  a._std._keyboard.configure_catch_focus(&Clicky::focus);
  b._std._keyboard.configure_catch_focus(&Clicky::focus);
  a._std._mouse.configure_catch_capture(&Clicky::capture);
  b._std._mouse.configure_catch_capture(&Clicky::capture);
  a.add(a._std);
  b.add(b._std);
  view.event().reset();
  view.event()._type = Event::Type_KEYBOARD_CATCH_FOCUS;
  view.event()._keyboard_catch_focus._type = KeyboardCatchFocus::Type_GIFT;
  view.event()._keyboard_catch_focus._gifted_frame_ptr = &b;
  view.send(Event::Pass_CRUMB);
  EXPECT_TRUE(a._calls.empty());
  EXPECT_EQ(b._calls, std::vector<std::string>{"b focus"});
  view.event().reset();
  view.event()._type = Event::Type_MOUSE_CATCH_CAPTURE;
  view.event()._mouse_capture_gifted_frame_ptr = &a;
  view.send(Event::Pass_CRUMB);
  EXPECT_EQ(a._calls, std::vector<std::string>{"a capture"});
  EXPECT_EQ(b._calls.size(), 1u);
}

TEST(ZarnDispatcher, MovesDropsAndLostInputReachTheirSlots) {
  RecordingView view;
  Clicky f("f");
  view.root().insert_top(f);
  f._std._mouse.configure_mouse_moved(&Clicky::moved);
  f._std._data.configure_dropped(Event::Pass_CRUMB, &Clicky::dropped);
  f._std._user_input.configure_lost(&Clicky::lost);
  f.add(f._std);
  view.mouse(Event::Type_MOUSE_MOVED, Point(1, 1));
  view.mouse(Event::Type_DATA_DROPPED, Point(1, 1));
  view.event().reset();
  view.event()._type = Event::Type_USER_INPUT_LOST;
  view.send(Event::Pass_CRUMB);
  EXPECT_EQ(f._calls, (std::vector<std::string>{"moved", "dropped", "lost"}));
}

} // namespace
} // namespace kiv::zarn
