#pragma once

// A recording view for frame tests: it implements what frames ask of their
// view, records every request, and sends events into its root the way a
// view's action does (reset, passes, recycle of the frame bin).

#include "kiv/zarn/Event.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/FrameBin.h"
#include "kiv/zarn/FrameHost.h"

#include <string>
#include <utility>
#include <vector>

namespace kiv::zarn::test {

class RecordingView : public FrameHost {
public:
  struct TimerCall {
    std::string _op;
    kiv::util::Delegate _delegate;
    double _delay;
  };

  RecordingView() { _root.bind_root(*this); }
  ~RecordingView() override {
    _root.unbind_root();
    FrameBin::use_instance().recycle();
  }

  Frame &root() { return _root; }
  Event &event() { return _event; }

  // One pass of the current event from the root.
  void send(Event::Pass pass) {
    _event._pass = pass;
    _event.push(_root);
    _root.handle_event(_event);
    _event.pop();
  }

  // The passes of a mouse or key action, as a view runs them.
  void run_passes(bool focus_flag) {
    if (focus_flag && !_mouse_path.empty()) {
      _event._target_frame_path = _mouse_path;
      send(Event::Pass_FOCUS);
      _event._target_frame_path.clear();
    }
    for (Event::Pass pass : {Event::Pass_SPATIAL, Event::Pass_CRUMB}) {
      if (_event.is_blocked() || _event.are_passes_skipped()) {
        break;
      }
      send(pass);
    }
  }

  void mouse(Event::Type type, kiv::zarw::Point view_pos, bool pressed_flag = false, int button = 0,
             int click_count = 0) {
    _event.reset();
    _event._type = type;
    _event._mouse._view_relative_location_delta = view_pos - _event._mouse._view_relative_location;
    _event._mouse._view_relative_location = view_pos;
    _event._mouse.invalidate();
    _event._mouse._pressed_flag = pressed_flag;
    if (button != 0) {
      _event._mouse._button_nbr = button;
      _event._mouse._click_count = click_count;
    }
    run_passes(true);
    end_action();
  }

  void key(Event::Type type) {
    _event.reset();
    _event._type = type;
    if (!_keyboard_path.empty()) {
      _event._target_frame_path = _keyboard_path;
      send(Event::Pass_FOCUS);
      _event._target_frame_path.clear();
    }
    for (Event::Pass pass : {Event::Pass_SPATIAL, Event::Pass_CRUMB}) {
      if (_event.is_blocked() || _event.are_passes_skipped()) {
        break;
      }
      send(pass);
    }
    end_action();
  }

  // Delivers what frames posted, each as an action of its own.
  void deliver_posts() {
    auto conducts = std::move(_conduct_posts);
    _conduct_posts.clear();
    for (auto &[change, direction] : conducts) {
      _event.reset();
      _event._type = Event::Type_CONDUCT_CHANGED;
      _event._direction = direction;
      _event._conduct_change = change;
      send(Event::Pass_SPATIAL);
      if (!_event.is_blocked() && !_event.are_passes_skipped()) {
        send(Event::Pass_CRUMB);
      }
      _event._conduct_change.reset();
      end_action();
    }
    auto customs = std::move(_custom_posts);
    _custom_posts.clear();
    for (auto &[custom, direction] : customs) {
      _event.reset();
      _event._type = Event::Type_CUSTOM_SENT;
      _event._direction = direction;
      _event._custom.copy(custom);
      send(Event::Pass_SPATIAL);
      if (!_event.is_blocked() && !_event.are_passes_skipped()) {
        send(Event::Pass_CRUMB);
      }
      _event._custom.reset();
      end_action();
    }
  }

  void end_action() { FrameBin::use_instance().recycle(); }

  int _layout_cnt = 0;
  std::vector<Frame *> _bound;
  std::vector<Frame *> _unbound;
  std::vector<TimerCall> _timer_calls;
  Event::FramePath _mouse_path;
  Event::FramePath _keyboard_path;
  std::vector<Frame *> _focus_gifts;
  int _cursor_updates = 0;
  std::vector<std::pair<ConductChange, Event::Direction>> _conduct_posts;
  std::vector<std::pair<Custom, Event::Direction>> _custom_posts;

protected:
  void do_bind(Frame &frame) override {
    _bound.push_back(&frame);
    ++_layout_cnt;
  }
  void do_unbind(Frame &frame) override {
    _unbound.push_back(&frame);
    _timer_calls.push_back({"remove_timers", {}, -1.0});
    if (!_mouse_path.empty() && _mouse_path.back().first == &frame) {
      target_lost();
    }
    if (!_keyboard_path.empty() && _keyboard_path.back().first == &frame) {
      do_release_keyboard_focus(frame);
    }
    ++_layout_cnt;
  }
  void do_notify_layout_changed() override { ++_layout_cnt; }
  void do_install_regular_timer(kiv::util::Delegate &d) override { _timer_calls.push_back({"regular", d, -1.0}); }
  void do_install_one_shot_timer(kiv::util::Delegate &d, double delay_s) override {
    _timer_calls.push_back({"one_shot", d, delay_s});
  }
  void do_remove_timer(kiv::util::Delegate &d) override { _timer_calls.push_back({"remove", d, -1.0}); }
  void do_acquire_mouse_capture(Frame & /*frame*/) override {
    target_lost();
    _mouse_path = _event.get_frame_path();
  }
  void do_release_mouse_capture(Frame & /*frame*/) override { target_lost(); }
  void do_give_mouse_capture(Frame & /*frame*/) override {}
  Frame *do_get_mouse_capture_frame_ptr() const override {
    return _mouse_path.empty() ? nullptr : _mouse_path.back().first;
  }
  void do_acquire_keyboard_focus(Frame & /*frame*/) override {
    if (!_keyboard_path.empty()) {
      do_release_keyboard_focus(*_keyboard_path.back().first);
    }
    _keyboard_path = _event.get_frame_path();
  }
  void do_release_keyboard_focus(Frame & /*frame*/) override {
    if (_keyboard_path.empty()) {
      return;
    }
    Frame *holder = _keyboard_path.back().first;
    _keyboard_path.clear();
    holder->keyboard_focus_lost(_event);
  }
  void do_give_keyboard_focus(Frame &frame) override { _focus_gifts.push_back(&frame); }
  Frame *do_get_keyboard_focus_frame_ptr() const override {
    return _keyboard_path.empty() ? nullptr : _keyboard_path.back().first;
  }
  void do_post_conduct_changed_event(const ConductChange &change, Event::Direction direction) override {
    _conduct_posts.emplace_back(change, direction);
  }
  void do_post(const Custom &custom, Event::Direction direction) override {
    _custom_posts.emplace_back(custom, direction);
  }
  void do_post_update_cursor() override { ++_cursor_updates; }

private:
  void target_lost() {
    if (_mouse_path.empty()) {
      return;
    }
    Frame *holder = _mouse_path.back().first;
    _mouse_path.clear();
    holder->mouse_target_lost(_event);
  }

  Event _event;
  Frame _root{"root"};
};

} // namespace kiv::zarn::test
