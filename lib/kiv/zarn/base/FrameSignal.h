#pragma once

// The stock clickable frame: it turns the raw mouse events of its area into
// rollover begin and end (the mouse over it, no button down), gesture begin
// and end (a left press on it, until the release or the loss of input),
// gesture entered and exited (the pressed mouse in and out of it), the
// gesture signal (the click: a release inside, or the press itself) and
// gesture timer ticks while the button is held. It answers the view's
// cursor request with a standard cursor or an image cursor. "Inside" is a
// replaceable hit test, by default the frame's own rectangle. A gesture
// holds the mouse capture from the press to its end. GUI thread only;
// delegates run inside the dispatch of the event (see _event_ptr).

#include "kiv/util/Delegate.h"
#include "kiv/zarn/Application.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/base/EventDispatcherStandard.h"
#include "kiv/zarw/geom/Point.h"

#include <string>
#include <utility>

namespace kiv::zarn {

class FrameSignal : public Frame {
public:
  // What every delegate gets; also the frame's gesture state:
  // (_gesture_flag, _in_flag) idle, rollover, gesture inside or outside.
  class Event {
  public:
    explicit Event(FrameSignal &frame) : _frame(frame) {}
    virtual ~Event() = default;

    FrameSignal &_frame;
    // The event being handled, valid during the call only.
    kiv::zarn::Event *_event_ptr = nullptr;
    bool _gesture_flag = false;
    // Inside, as last known; during a hit test, the hit test's answer.
    bool _in_flag = false;
    double _gesture_start_time = 0.0; // seconds
    double _previous_time = 0.0;
    double _time = 0.0;

  private:
    Event() = delete;
  };

  FrameSignal();
  ~FrameSignal() override;
  FrameSignal(const FrameSignal &) = delete;
  FrameSignal &operator=(const FrameSignal &) = delete;

  void set_signal_on_pressed(bool flag) { _signal_on_pressed_flag = flag; }
  bool is_signal_on_pressed() const { return _signal_on_pressed_flag; }
  // The standard cursor wins again over an image.
  void set_cursor_on_rollover(Application::StdCursor cursor) {
    _cursor_path.clear();
    _cursor_std = cursor;
  }
  void set_cursor_on_rollover(const std::string &name, const kiv::zarw::Point &hot_point) {
    _cursor_path = name;
    _cursor_hot_point = hot_point;
  }
  void set_cursor_on_rollover(const std::pair<std::string, kiv::zarw::Point> &name_hot_point) {
    set_cursor_on_rollover(name_hot_point.first, name_hot_point.second);
  }
  const Event &get_event() const { return _event; }

  // Binders: each receiver member takes a FrameSignal::Event&; a later bind
  // replaces the earlier one.
  template <class T, void (T::*M)(Event &)>
  void bind_gesture_signal(T &receiver) {
    _gesture_signal.param_ref_set<T, Event, M>(receiver);
  }
  template <class T, void (T::*ENTERED)(Event &), void (T::*EXITED)(Event &)>
  void bind_gesture_trip(T &receiver) {
    _gesture_entered.param_ref_set<T, Event, ENTERED>(receiver);
    _gesture_exited.param_ref_set<T, Event, EXITED>(receiver);
  }
  template <class T, void (T::*BEGIN)(Event &), void (T::*END)(Event &)>
  void bind_rollover(T &receiver) {
    _rollover_begin.param_ref_set<T, Event, BEGIN>(receiver);
    _rollover_end.param_ref_set<T, Event, END>(receiver);
  }
  template <class T, void (T::*BEGIN)(Event &), void (T::*END)(Event &)>
  void bind_gesture(T &receiver) {
    _gesture_begin.param_ref_set<T, Event, BEGIN>(receiver);
    _gesture_end.param_ref_set<T, Event, END>(receiver);
  }
  // Ticks about 15 times a second, signalled while a gesture runs.
  template <class T, void (T::*M)(Event &)>
  void bind_gesture_timer(T &receiver) {
    install_regular_timer<FrameSignal, &FrameSignal::timer_fired>();
    _gesture_timer.param_ref_set<T, Event, M>(receiver);
  }
  // The member must set _in_flag of the record it gets.
  template <class T, void (T::*M)(Event &)>
  void bind_hit_test(T &receiver) {
    _hit_test.param_ref_set<T, Event, M>(receiver);
  }

  // Handlers, called by the dispatcher or the frame tree.
  void mouse_entered(kiv::zarn::Event &event) override;
  void mouse_exited(kiv::zarn::Event &event) override;
  void mouse_button_pressed(kiv::zarn::Event &event);
  void mouse_button_released(kiv::zarn::Event &event);
  void mouse_dragged(kiv::zarn::Event &event);
  void mouse_cursor(kiv::zarn::Event &event);
  void user_input_lost(kiv::zarn::Event &event);
  void timer_fired(kiv::zarn::Event &event);

private:
  void stamp(kiv::zarn::Event &event);
  bool hit_test();
  void mouse_handle(bool in_flag);
  void hit_test_default(Event &event);

  EventDispatcherStandard<FrameSignal> _dispatcher;
  Event _event;
  bool _signal_on_pressed_flag = false;
  std::string _cursor_path;
  kiv::zarw::Point _cursor_hot_point;
  Application::StdCursor _cursor_std = Application::StdCursor_ARROW;
  kiv::util::Delegate _rollover_begin;
  kiv::util::Delegate _rollover_end;
  kiv::util::Delegate _gesture_begin;
  kiv::util::Delegate _gesture_end;
  kiv::util::Delegate _gesture_entered;
  kiv::util::Delegate _gesture_exited;
  kiv::util::Delegate _gesture_signal;
  kiv::util::Delegate _gesture_timer;
  kiv::util::Delegate _hit_test;
};

} // namespace kiv::zarn
