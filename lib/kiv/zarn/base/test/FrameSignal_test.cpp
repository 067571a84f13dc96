#include "kiv/zarn/CursorManager.h"
#include "kiv/zarn/base/FrameSignal.h"
#include "kiv/zarn/test/ViewRig.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Size;
using test::Log;
using test::LogFrame;

// Logs each signal by name; answers a hit test as told.
struct SignalLog {
  void rollover_begin(FrameSignal::Event &e) { add("rollover_begin", e); }
  void rollover_end(FrameSignal::Event &e) { add("rollover_end", e); }
  void gesture_begin(FrameSignal::Event &e) {
    add("gesture_begin", e);
    _start_equals_time_flag = e._gesture_start_time == e._time;
  }
  void gesture_end(FrameSignal::Event &e) { add("gesture_end", e); }
  void gesture_entered(FrameSignal::Event &e) { add("gesture_entered", e); }
  void gesture_exited(FrameSignal::Event &e) { add("gesture_exited", e); }
  void gesture_signal(FrameSignal::Event &e) {
    add("gesture_signal", e);
    _length = e._time - e._gesture_start_time;
  }
  void gesture_timer(FrameSignal::Event &e) { add("gesture_timer", e); }
  void hit_test(FrameSignal::Event &e) { e._in_flag = _hit_flag; }
  void add(const char *name, FrameSignal::Event &e) {
    _log.push_back(name);
    _event_ptr_arr.push_back(e._event_ptr);
  }
  Log take() {
    Log log;
    log.swap(_log);
    return log;
  }

  Log _log;
  std::vector<Event *> _event_ptr_arr;
  bool _hit_flag = false;
  bool _start_equals_time_flag = false;
  double _length = -1.0;
};

// A signal frame at (10, 10), 40 × 40, in a real 100 × 100 view, over a
// frame that logs what passes through.
class ZarnFrameSignal : public ::testing::Test {
protected:
  ZarnFrameSignal() {
    _under.set_bounds(Size(100, 100));
    root().insert_top(_under);
    _frame.set_origin(Point(10, 10));
    _frame.set_bounds(Size(40, 40));
    _frame.bind_rollover<SignalLog, &SignalLog::rollover_begin, &SignalLog::rollover_end>(_signals);
    _frame.bind_gesture<SignalLog, &SignalLog::gesture_begin, &SignalLog::gesture_end>(_signals);
    _frame.bind_gesture_trip<SignalLog, &SignalLog::gesture_entered, &SignalLog::gesture_exited>(_signals);
    _frame.bind_gesture_signal<SignalLog, &SignalLog::gesture_signal>(_signals);
    root().insert_top(_frame);
    deliver();
    _under_log.clear();
  }
  ~ZarnFrameSignal() override {
    _frame.remove_from_parents();
    _under.remove_from_parents();
    CursorManager::use_instance().release_all();
  }
  Frame &root() { return _scope.view().use_root_frame(); }
  View &view() { return _scope.view(); }
  void move(float x, float y) { view().mouse_moved(Point(x, y), Point::_zero); }
  void deliver() {
    view().process_layout_changed();
    for (int i = 0; i < 4; ++i) {
      kiv::task::RunLoopGui::use_instance().req_process();
    }
  }
  // What reached the frame below of presses and releases.
  Log under_buttons() {
    Log log;
    for (const std::string &line : _under_log) {
      if (line.rfind("under:1/", 0) == 0 || line.rfind("under:2/", 0) == 0) {
        log.push_back(line);
      }
    }
    _under_log.clear();
    return log;
  }
  // From outside into rollover.
  void roll_over() {
    move(80, 80);
    move(20, 20);
    ASSERT_EQ(_signals.take(), Log{"rollover_begin"});
  }

  test::ViewScope _scope;
  Log _under_log;
  LogFrame _under{_under_log, "under"};
  FrameSignal _frame;
  SignalLog _signals;
};

TEST_F(ZarnFrameSignal, AClickFromRolloverSignalsTheWholeSequenceOnce) {
  roll_over();
  view().mouse_button_pressed(1, 1);
  EXPECT_EQ(_signals.take(), (Log{"rollover_end", "gesture_begin", "gesture_entered"}));
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), &_frame);
  _scope.hold().advance(0.25);
  view().mouse_button_released(1);
  EXPECT_EQ(_signals.take(), (Log{"gesture_signal", "gesture_exited", "gesture_end", "rollover_begin"}));
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_TRUE(_signals._start_equals_time_flag);
  EXPECT_DOUBLE_EQ(_signals._length, 0.25);
  // Every delegate saw the event being handled.
  for (Event *event_ptr : _signals._event_ptr_arr) {
    EXPECT_EQ(event_ptr, &view().get_event());
  }
  EXPECT_EQ(under_buttons(), Log{});
}

TEST_F(ZarnFrameSignal, EachStateAndEventMovesAsTheTableSays) {
  struct Step {
    const char *_what; // press, release, in, out
    Log _signals;
  };
  struct Case {
    const char *_name;
    bool _signal_on_pressed_flag;
    std::vector<Step> _steps;
  };
  const std::vector<Case> cases = {
      {"click", false,
       {{"press", {"rollover_end", "gesture_begin", "gesture_entered"}},
        {"release", {"gesture_signal", "gesture_exited", "gesture_end", "rollover_begin"}}}},
      {"drag out, release outside", false,
       {{"press", {"rollover_end", "gesture_begin", "gesture_entered"}},
        {"out", {"gesture_exited"}},
        {"release", {"gesture_end"}}}},
      {"signal on press", true,
       {{"press", {"rollover_end", "gesture_begin", "gesture_entered", "gesture_signal"}},
        {"release", {"gesture_exited", "gesture_end", "rollover_begin"}}}},
      {"out and back in", false,
       {{"press", {"rollover_end", "gesture_begin", "gesture_entered"}},
        {"out", {"gesture_exited"}},
        {"out", {}},
        {"in", {"gesture_entered"}},
        {"release", {"gesture_signal", "gesture_exited", "gesture_end", "rollover_begin"}}}},
      {"out, released outside, signal on press", true,
       {{"press", {"rollover_end", "gesture_begin", "gesture_entered", "gesture_signal"}},
        {"out", {"gesture_exited"}},
        {"release", {"gesture_end"}}}},
      {"out, back, released inside, signal on press", true,
       {{"press", {"rollover_end", "gesture_begin", "gesture_entered", "gesture_signal"}},
        {"out", {"gesture_exited"}},
        {"in", {"gesture_entered"}},
        {"release", {"gesture_exited", "gesture_end", "rollover_begin"}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c._name);
    _frame.set_signal_on_pressed(c._signal_on_pressed_flag);
    roll_over();
    for (const Step &step : c._steps) {
      const std::string what = step._what;
      if (what == "press") {
        view().mouse_button_pressed(1, 1);
      } else if (what == "release") {
        view().mouse_button_released(1);
      } else {
        const Point at = what == "in" ? Point(30, 30) : Point(70, 70);
        move(at._x, at._y);
      }
      EXPECT_EQ(_signals.take(), step._signals) << what;
    }
    EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
    EXPECT_FALSE(_frame.get_event()._gesture_flag);
    // Outside, not pressed: out of the frame.
    move(90, 90);
    _signals.take();
  }
}

TEST_F(ZarnFrameSignal, ReleasedOutsideAfterAnExitEndsTheGestureIdle) {
  roll_over();
  view().mouse_button_pressed(1, 1);
  move(70, 70);
  _signals.take();
  view().mouse_button_released(1);
  EXPECT_EQ(_signals.take(), Log{"gesture_end"});
  EXPECT_FALSE(_frame.get_event()._in_flag);
  // Leaving and coming back starts a rollover.
  move(90, 90);
  EXPECT_EQ(_signals.take(), Log{});
  move(20, 20);
  EXPECT_EQ(_signals.take(), Log{"rollover_begin"});
}

TEST_F(ZarnFrameSignal, ADoubleClickRunsTwoGesturesAndTwoClicks) {
  roll_over();
  view().mouse_button_pressed(1, 1);
  view().mouse_button_released(1);
  view().mouse_button_pressed(1, 2);
  view().mouse_button_released(1);
  const Log click{"rollover_end",  "gesture_begin", "gesture_entered", "gesture_signal",
                  "gesture_exited", "gesture_end",   "rollover_begin"};
  Log both = click;
  both.insert(both.end(), click.begin(), click.end());
  EXPECT_EQ(_signals.take(), both);
}

TEST_F(ZarnFrameSignal, RightPressesAreIgnoredAndTravelOn) {
  roll_over();
  view().mouse_button_pressed(2, 1);
  view().mouse_button_released(2);
  EXPECT_EQ(_signals.take(), Log{});
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(under_buttons(), (Log{"under:1/1", "under:1/2", "under:2/1", "under:2/2"}));
}

TEST_F(ZarnFrameSignal, AHitTestAnsweringOutsideLetsThePressPassWithoutCapture) {
  _frame.bind_hit_test<SignalLog, &SignalLog::hit_test>(_signals);
  roll_over();
  under_buttons();
  view().mouse_button_pressed(1, 1);
  EXPECT_EQ(_signals.take(), Log{});
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(under_buttons(), (Log{"under:1/1", "under:1/2"}));
  view().mouse_button_released(1);
  EXPECT_EQ(_signals.take(), Log{});
  // The bound test decides from now on.
  _signals._hit_flag = true;
  view().mouse_button_pressed(1, 1);
  EXPECT_EQ(_signals.take(), (Log{"rollover_end", "gesture_begin", "gesture_entered"}));
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), &_frame);
  _signals._hit_flag = false;
  move(30, 30);
  EXPECT_EQ(_signals.take(), Log{"gesture_exited"});
  view().mouse_button_released(1);
  EXPECT_EQ(_signals.take(), Log{"gesture_end"});
}

TEST_F(ZarnFrameSignal, LosingInputEndsTheGestureWithoutClickAndTheNextEntryRollsOver) {
  roll_over();
  view().mouse_button_pressed(1, 1);
  _signals.take();
  view().user_input_lost();
  EXPECT_EQ(_signals.take(), (Log{"gesture_exited", "gesture_end"}));
  EXPECT_EQ(view().get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_FALSE(_frame.get_event()._gesture_flag);
  move(80, 80);
  EXPECT_EQ(_signals.take(), Log{});
  move(20, 20);
  EXPECT_EQ(_signals.take(), Log{"rollover_begin"});
  // Out of order: a release and a drag without a gesture do nothing.
  view().mouse_button_released(1);
  view().user_input_lost();
  EXPECT_EQ(_signals.take(), Log{});
}

TEST_F(ZarnFrameSignal, TheGestureTimerTicksOnlyWhileTheButtonIsHeld) {
  _frame.bind_gesture_timer<SignalLog, &SignalLog::gesture_timer>(_signals);
  // The frame below ticks with every GUI timer tick: it tells that one came.
  _under.install_regular_timer<LogFrame, &LogFrame::on_timer>();
  roll_over();
  Log seen;
  // Passes held time until the view's timer ticked (its clock thread posts
  // the tick); what the frame signalled meanwhile.
  const auto tick = [&] {
    _under_log.clear();
    _scope.hold().advance(1.5 * View::TIMER_PERIOD);
    return kiv::test::wait_until(
        [&] {
          deliver();
          const Log log = _signals.take();
          seen.insert(seen.end(), log.begin(), log.end());
          return std::any_of(_under_log.begin(), _under_log.end(),
                             [](const std::string &line) { return line.rfind("under.timer@", 0) == 0; });
        },
        10.0);
  };
  ASSERT_TRUE(tick());
  EXPECT_EQ(seen, Log{});
  view().mouse_button_pressed(1, 1);
  _signals.take();
  ASSERT_TRUE(tick());
  EXPECT_GE(std::count(seen.begin(), seen.end(), "gesture_timer"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "gesture_timer"), long(seen.size()));
  view().mouse_button_released(1);
  _signals.take();
  seen.clear();
  ASSERT_TRUE(tick());
  ASSERT_TRUE(tick());
  EXPECT_EQ(seen, Log{});
}

TEST_F(ZarnFrameSignal, TheCursorRequestShowsTheHandOrTheImageUntilTheStandardSetterAgain) {
  auto &display = *plat::DisplayHeadless::use_installed();
  display.user_mouse_move(view().get_system_view(), 20, 20);
  kiv::task::GuiMsg msg;
  while (display.fetch(msg)) {
    display.dispatch(msg);
  }
  const auto shown_width = [&] {
    const auto *record = display.get_cursor_record(display.get_window_cursor(view().get_system_view()));
    return record == nullptr ? 0 : record->_image._width;
  };
  _frame.set_cursor_on_rollover(Application::StdCursor_HAND_POINTING);
  move(21, 20);
  EXPECT_EQ(shown_width(), 19);
  _frame.set_cursor_on_rollover("kiv.cursor.win.ibeam.png", Point(3, 8));
  move(22, 20);
  EXPECT_EQ(shown_width(), 7);
  // The standard cursor is kept but the image wins ...
  _frame.set_cursor_on_rollover(std::make_pair(std::string("kiv.cursor.win.resize.vertical.png"), Point(8, 8)));
  move(23, 20);
  EXPECT_EQ(shown_width(), 18);
  // ... until the standard setter is called again.
  _frame.set_cursor_on_rollover(Application::StdCursor_HAND_POINTING);
  move(24, 20);
  EXPECT_EQ(shown_width(), 19);
  // Outside the frame the view shows the arrow.
  move(80, 80);
  EXPECT_EQ(shown_width(), 15);
}

} // namespace
} // namespace kiv::zarn
