#include "FrameRig.h"

#include "kiv/sys/TimerReliable.h"
#include "kiv/zarn/AutoFramePtr.h"
#include "kiv/zarn/FrameConduct.h"
#include "kiv/zarn/FrameTransform.h"
#include "kiv/zarn/base/EventDispatcherStandard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarn::test::RecordingView;
using kiv::zarw::Margin;
using kiv::zarw::Point;
using kiv::zarw::Size;
using Mouse = EventDispatcherStandardMouse<class Gesture>;

class Band : public ConductBase {};

struct Seen {
  std::string what;
  int pass;
  Point at;
  bool conduct_flag;
  double time;
};

// Drags itself: takes the capture on a press, lets it go on the release.
class Gesture : public Frame {
public:
  Gesture(const char *name, std::vector<Seen> &seen) : Frame(name), _std(*this), _seen(seen) {
    _std._mouse.configure_gesture(Mouse::Button_LEFT, &Gesture::pressed, &Gesture::released, &Gesture::dragged);
    _std._mouse.configure_mouse_moved(&Gesture::moved);
    add(_std);
  }
  ~Gesture() override {
    _destroyed_flag_ptr != nullptr ? (void)(*_destroyed_flag_ptr = true) : (void)0;
    remove(_std);
    remove_from_parents();
  }
  void mouse_entered(Event &e) override { note("entered", e); }
  void mouse_exited(Event &e) override { note("exited", e); }
  void pressed(Event &e) {
    note("pressed", e);
    acquire_mouse_capture();
  }
  void dragged(Event &e) { note("dragged", e); }
  void released(Event &e) {
    note("released", e);
    release_mouse_capture();
    if (_on_release) {
      _on_release();
    }
  }
  void moved(Event &e) { note("moved", e); }

  std::function<void()> _on_release;
  bool *_destroyed_flag_ptr = nullptr;

private:
  void note(const char *what, Event &e) {
    _seen.push_back({what, e._pass, e._mouse._location, e.get<Band>() != nullptr, e._timer._time});
  }
  EventDispatcherStandard<Gesture> _std;
  std::vector<Seen> &_seen;
};

// Logs the spatial releases that reach it.
class Witness : public Frame {
public:
  explicit Witness(std::vector<std::string> &log) : Frame("witness"), _std(*this), _log(log) {
    _std._mouse.configure_mouse_button_released(Event::Pass_SPATIAL, EventDispatcherStandardMouse<Witness>::Button_LEFT,
                                                EventDispatcherStandardMouse<Witness>::ClickCount_ONE,
                                                &Witness::released);
    add(_std);
  }
  ~Witness() override {
    remove(_std);
    remove_from_parents();
  }
  void released(Event & /*e*/) { _log.push_back("witness released"); }

private:
  EventDispatcherStandard<Witness> _std;
  std::vector<std::string> &_log;
};

class Rig {
public:
  Rig() : _hold(100.0) {
    _scaled.set_scale(2, 2);
    _view.root().insert_top(_scaled);
    _scaled.insert_top(_band);
  }
  ~Rig() {
    _band.clear();
    _scaled.clear();
    _view.root().clear();
  }
  // Each action reads the held clock once, as the view does.
  void mouse(Event::Type type, Point at, bool pressed_flag, int button = 0, int clicks = 0) {
    _hold.advance(0.01);
    _view.event()._timer._time = kiv::sys::TimerReliable::use_instance().get();
    _view.mouse(type, at, pressed_flag, button, clicks);
  }

  kiv::sys::TimerReliable::Hold _hold;
  RecordingView _view;
  FrameTransform _scaled{"scaled"};
  FrameConduct<Band> _band{"band"};
};

TEST(GuiFramesEndToEnd, AGestureRunsThroughScaleConductMarginAndCapture) {
  Rig rig;
  std::vector<Seen> seen;
  Gesture gesture("gesture", seen);
  // Locally (5, 5) to (15, 15); the margin of 4 view pixels adds 2 local
  // units, so the view sees it from (6, 6) to (34, 34).
  gesture.set_origin(Point(5, 5));
  gesture.set_bounds(Size(10, 10));
  gesture.set_margin(Margin(4, 4, 4, 4));
  rig._band.insert_top(gesture);

  rig.mouse(Event::Type_MOUSE_MOVED, Point(7, 7), false);                                 // in the margin
  rig.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(7, 7), true, Mouse::Button_LEFT, 1); // in the margin
  EXPECT_EQ(rig._view.get_mouse_capture_frame_ptr(), &gesture);
  rig.mouse(Event::Type_MOUSE_MOVED, Point(40, 40), true);
  rig.mouse(Event::Type_MOUSE_MOVED, Point(50, 60), true);
  rig.mouse(Event::Type_MOUSE_MOVED, Point(90, 70), true);
  rig.mouse(Event::Type_MOUSE_BUTTON_RELEASED, Point(90, 70), false, Mouse::Button_LEFT, 1);
  EXPECT_EQ(rig._view.get_mouse_capture_frame_ptr(), nullptr);
  rig.mouse(Event::Type_MOUSE_MOVED, Point(91, 71), false);

  std::vector<std::string> what;
  for (const Seen &s : seen) {
    what.push_back(s.what);
  }
  EXPECT_EQ(what, (std::vector<std::string>{"entered", "moved", "pressed", "dragged", "dragged", "dragged",
                                            "released", "exited"}));
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[1].at, Point(-1.5f, -1.5f));
  EXPECT_EQ(seen[2].pass, Event::Pass_SPATIAL);
  EXPECT_EQ(seen[2].at, Point(-1.5f, -1.5f));
  const Point drags[3] = {Point(15, 15), Point(20, 25), Point(40, 30)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[3 + i].pass, Event::Pass_FOCUS);
    EXPECT_EQ(seen[3 + i].at, drags[i]);
  }
  EXPECT_EQ(seen[6].pass, Event::Pass_FOCUS);
  EXPECT_EQ(seen[6].at, Point(40, 30));
  for (const Seen &s : seen) {
    EXPECT_TRUE(s.conduct_flag) << s.what;
  }
  // Exact action times from the held clock.
  EXPECT_DOUBLE_EQ(seen[2].time, 100.02);
  EXPECT_DOUBLE_EQ(seen[7].time, 100.07);
  EXPECT_EQ(gesture.get_mouse_in_cnt(), 0u);
  // The band still covers the mouse: only its own path is left.
  EXPECT_EQ(rig._band.get_mouse_in_cnt(), 1u);
}

TEST(GuiFramesEndToEnd, AFrameReleasedByItsOwnReleaseHandlerLivesToTheEndOfTheAction) {
  Rig rig;
  std::vector<Seen> seen;
  std::vector<std::string> log;
  bool destroyed_flag = false;
  Witness witness(log);
  rig._band.insert_bottom(witness);
  AutoFramePtr<Gesture> gesture(new Gesture("doomed", seen));
  gesture->set_bounds(Size(50, 50));
  gesture->_destroyed_flag_ptr = &destroyed_flag;
  rig._band.insert_top(*gesture);
  gesture->_on_release = [&] {
    gesture.reset();
    // Still alive while the action runs.
    EXPECT_FALSE(destroyed_flag);
  };
  rig.mouse(Event::Type_MOUSE_BUTTON_PRESSED, Point(10, 10), true, Mouse::Button_LEFT, 1);
  // The release goes through the focus pass to the doomed frame, then the
  // spatial pass walks on to the witness below it.
  rig._view.event().reset();
  rig._view.event()._type = Event::Type_MOUSE_BUTTON_RELEASED;
  rig._view.event()._mouse._button_nbr = 1;
  rig._view.event()._mouse._click_count = 1;
  rig._view.event()._target_frame_path = rig._view._mouse_path;
  rig._view.send(Event::Pass_FOCUS);
  rig._view.event()._target_frame_path.clear();
  EXPECT_EQ(gesture.get(), nullptr);
  EXPECT_FALSE(destroyed_flag);
  rig._view.send(Event::Pass_SPATIAL);
  EXPECT_EQ(log, std::vector<std::string>{"witness released"});
  rig._view.end_action();
  EXPECT_TRUE(destroyed_flag);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().what, "released");
}

} // namespace
} // namespace kiv::zarn
