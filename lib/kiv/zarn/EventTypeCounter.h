#pragma once

// How many handlers of a frame's subtree wait for each kind of event, split
// by pass plane (focus and spatial share one), button and click. A frame
// holds the sum of its dispatchers' counts and its children's counters, so
// "does anything below handle this?" is one test. GUI thread only.

#include "kiv/zarn/Event.h"

#include <array>
#include <cstdint>

namespace kiv::zarn {

class EventTypeCounter {
public:
  enum Base {
    Base_MOUSE_MOVED = 0,          // + 2 x pass plane + button plane
    Base_MOUSE_BUTTON_CHANGED = 4, // + 4 x pass plane + 2 x button plane + click plane
    Base_MOUSE_WHEEL_MOVED = 12,   // + pass plane
    Base_CATCH_CAPTURE = 14,
    Base_CURSOR = 15,
    Base_KEY_PRESSED = 16, // + pass plane, as the four below
    Base_KEY_REPEATED = 18,
    Base_KEY_RELEASED = 20,
    Base_CHARACTER_TYPED = 22,
    Base_KEYBOARD_CATCH_FOCUS = 24,
    Base_USER_INPUT_LOST = 25,
    Base_CONDUCT_CHANGED = 26, // + pass plane, as the two below
    Base_CUSTOM_SENT = 28,
    Base_DATA_DROPPED = 30,
    Base_DEBUG = 32,
    Base_NBR_ELT = 33
  };
  enum Metrics {
    Metrics_MOVED_NBR_BUTTON = 2,
    Metrics_BUT_CHD_NBR_BUTTON = 2,
    Metrics_BUT_CHD_NBR_CLICK = 2,
    Metrics_PASS_NBR = 2,
  };

  EventTypeCounter() { _type_cnt_arr.fill(0); }
  virtual ~EventTypeCounter() = default;
  EventTypeCounter(const EventTypeCounter &) = delete;
  EventTypeCounter &operator=(const EventTypeCounter &) = delete;

  void add_mouse_moved(Event::Pass pass, int with_button) {
    add(Base_MOUSE_MOVED + 2 * pass_plane(pass) + (with_button != 0 ? 1 : 0));
  }
  void add_mouse_button_state_changed(Event::Pass pass, int button_nbr, int click_count) {
    add(Base_MOUSE_BUTTON_CHANGED + 4 * pass_plane(pass) + 2 * (button_nbr > 1 ? 1 : 0) + (click_count > 1 ? 1 : 0));
  }
  void add_mouse_wheel_moved(Event::Pass pass) { add(Base_MOUSE_WHEEL_MOVED + pass_plane(pass)); }
  void add_mouse_catch_capture() { add(Base_CATCH_CAPTURE); }
  void add_mouse_cursor() { add(Base_CURSOR); }
  void add_key_pressed(Event::Pass pass) { add(Base_KEY_PRESSED + pass_plane(pass)); }
  void add_key_repeated(Event::Pass pass) { add(Base_KEY_REPEATED + pass_plane(pass)); }
  void add_key_released(Event::Pass pass) { add(Base_KEY_RELEASED + pass_plane(pass)); }
  void add_character_typed(Event::Pass pass) { add(Base_CHARACTER_TYPED + pass_plane(pass)); }
  void add_keyboard_catch_focus() { add(Base_KEYBOARD_CATCH_FOCUS); }
  void add_user_input_lost() { add(Base_USER_INPUT_LOST); }
  void add_conduct_changed(Event::Pass pass) { add(Base_CONDUCT_CHANGED + pass_plane(pass)); }
  void add_custom_sent(Event::Pass pass) { add(Base_CUSTOM_SENT + pass_plane(pass)); }
  void add_data_dropped(Event::Pass pass) { add(Base_DATA_DROPPED + pass_plane(pass)); }
  void add_debug() { add(Base_DEBUG); }
  void add_all() {
    for (std::uint32_t &c : _type_cnt_arr) {
      ++c;
    }
  }

  void increment(const EventTypeCounter &other) {
    for (int i = 0; i < Base_NBR_ELT; ++i) {
      _type_cnt_arr[i] += other._type_cnt_arr[i];
    }
  }
  void decrement(const EventTypeCounter &other) {
    for (int i = 0; i < Base_NBR_ELT; ++i) {
      _type_cnt_arr[i] -= other._type_cnt_arr[i];
    }
  }
  bool empty() const {
    for (std::uint32_t c : _type_cnt_arr) {
      if (c != 0) {
        return false;
      }
    }
    return true;
  }
  bool does_support(const Event &event) const { return _type_cnt_arr[index_of(event)] != 0; }
  std::uint32_t get(int index) const { return _type_cnt_arr[index]; }

  // The counter an event selects; a type outside 0 to 15 selects counter 0.
  static int index_of(const Event &event);

private:
  static int pass_plane(Event::Pass pass) { return pass == Event::Pass_CRUMB ? 1 : 0; }
  void add(int index) { ++_type_cnt_arr[index]; }

  std::array<std::uint32_t, Base_NBR_ELT> _type_cnt_arr;
};

} // namespace kiv::zarn
