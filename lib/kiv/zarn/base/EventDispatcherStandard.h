#pragma once

// The table-driven dispatchers frames declare their handlers through. A
// frame class T holds one EventDispatcherStandard<T> built with itself,
// configures the tables in its constructor and then adds it to itself
// (Frame::add reads the handled kinds once, so configure first). Handlers
// are member functions of T taking Event&. Each of the six parts is a
// dispatcher of its own and may be used alone. GUI thread only.

#include "kiv/zarn/EventDispatcher.h"
#include "kiv/zarn/Frame.h"

#include <map>
#include <typeindex>
#include <typeinfo>

namespace kiv::zarn {

template <class T>
class EventDispatcherStandardMouse : public EventDispatcher {
public:
  using Proc = void (T::*)(Event &);
  enum Button { Button_LEFT = 1, Button_RIGHT = 2, Button_NBR_ELT = 2 };
  enum ClickCount { ClickCount_ONE = 1, ClickCount_TWO = 2, ClickCount_THREE = 3, ClickCount_NBR_ELT = 3 };
  // The tables cover the focus and spatial passes only.
  enum { Pass_NBR_ELT = 2 };

  explicit EventDispatcherStandardMouse(T &object) : _object(object) {}

  void configure_mouse_moved(Event::Pass pass, Proc proc) {
    if (valid_pass(pass)) {
      _mouse_moved_proc_arr[pass] = proc;
    }
  }
  void configure_mouse_moved(Proc proc) { configure_mouse_moved(Event::Pass_SPATIAL, proc); }
  void configure_wheel(Event::Pass pass, Proc proc) {
    if (valid_pass(pass)) {
      _mouse_wheel_moved_proc_arr[pass] = proc;
    }
  }
  void configure_wheel(Proc proc) { configure_wheel(Event::Pass_SPATIAL, proc); }
  void configure_mouse_button_pressed(Event::Pass pass, Button button, ClickCount click, Proc proc) {
    store(_mouse_button_pressed_proc_arr, pass, button, click, proc);
  }
  void configure_mouse_button_released(Event::Pass pass, Button button, ClickCount click, Proc proc) {
    store(_mouse_button_released_proc_arr, pass, button, click, proc);
  }
  void configure_mouse_dragged(Event::Pass pass, Button button, ClickCount click, Proc proc) {
    store(_mouse_dragged_proc_arr, pass, button, click, proc);
  }
  void configure_extend_click_count(Button button, ClickCount click) {
    if (valid(Event::Pass_FOCUS, button, click) && _max_nbr_click_arr[button - 1] < click) {
      _max_nbr_click_arr[button - 1] = click;
    }
  }
  // Pressed where the mouse is; released and dragged through the capture the
  // pressed handler takes.
  void configure_gesture(Button button, ClickCount click, Proc pressed, Proc released, Proc dragged) {
    configure_extend_click_count(button, click);
    store(_mouse_button_pressed_proc_arr, Event::Pass_SPATIAL, button, click, pressed);
    store(_mouse_button_released_proc_arr, Event::Pass_FOCUS, button, click, released);
    store(_mouse_dragged_proc_arr, Event::Pass_FOCUS, button, click, dragged);
  }
  void configure_gesture(Button button, Proc pressed, Proc released, Proc dragged) {
    configure_gesture(button, ClickCount_ONE, pressed, released, dragged);
  }
  void configure_catch_capture(Proc proc) { _mouse_catch_capture_proc = proc; }
  void configure_cursor(Proc proc) { _mouse_cursor_proc = proc; }

protected:
  void do_get_cnt(EventTypeCounter &counter) override {
    for (int p = 0; p < Pass_NBR_ELT; ++p) {
      const auto pass = static_cast<Event::Pass>(p);
      for (int b = 0; b < Button_NBR_ELT; ++b) {
        const int n = _max_nbr_click_arr[b];
        for (int k = 0; k < ClickCount_NBR_ELT; ++k) {
          const int j = n > 0 ? k % n : k;
          if (_mouse_button_pressed_proc_arr[p][b][j] != nullptr) {
            counter.add_mouse_button_state_changed(pass, b + 1, k + 1);
          }
          if (_mouse_button_released_proc_arr[p][b][j] != nullptr) {
            counter.add_mouse_button_state_changed(pass, b + 1, k + 1);
          }
          if (_mouse_dragged_proc_arr[p][b][j] != nullptr) {
            counter.add_mouse_moved(pass, b + 1);
          }
        }
      }
      if (_mouse_moved_proc_arr[p] != nullptr) {
        counter.add_mouse_moved(pass, 0);
      }
      if (_mouse_wheel_moved_proc_arr[p] != nullptr) {
        counter.add_mouse_wheel_moved(pass);
      }
    }
    if (_mouse_catch_capture_proc != nullptr) {
      counter.add_mouse_catch_capture();
    }
    if (_mouse_cursor_proc != nullptr) {
      counter.add_mouse_cursor();
    }
  }

  void do_dispatch(Event &event) override {
    // A capture gift arrives in the crumb pass; only the gifted frame is told.
    if (event._type == Event::Type_MOUSE_CATCH_CAPTURE) {
      if (event._mouse_capture_gifted_frame_ptr == static_cast<Frame *>(&_object)) {
        call(_mouse_catch_capture_proc, event);
      }
      return;
    }
    if (!valid_pass(event._pass)) {
      return;
    }
    switch (event._type) {
    case Event::Type_MOUSE_CURSOR:
      call(_mouse_cursor_proc, event);
      break;
    case Event::Type_MOUSE_MOVED:
      if (event._mouse._pressed_flag) {
        call_clicked(_mouse_dragged_proc_arr, event);
      } else {
        call(_mouse_moved_proc_arr[event._pass], event);
      }
      break;
    case Event::Type_MOUSE_BUTTON_PRESSED:
      call_clicked(_mouse_button_pressed_proc_arr, event);
      break;
    case Event::Type_MOUSE_BUTTON_RELEASED:
      call_clicked(_mouse_button_released_proc_arr, event);
      break;
    case Event::Type_MOUSE_WHEEL_MOVED:
      call(_mouse_wheel_moved_proc_arr[event._pass], event);
      break;
    default:
      break;
    }
  }

private:
  using ClickTable = Proc[Pass_NBR_ELT][Button_NBR_ELT][ClickCount_NBR_ELT];

  static bool valid_pass(int pass) { return pass >= 0 && pass < Pass_NBR_ELT; }
  static bool valid(int pass, int button, int click) {
    return valid_pass(pass) && button >= 1 && button <= Button_NBR_ELT && click >= 1 && click <= ClickCount_NBR_ELT;
  }
  void store(ClickTable &table, Event::Pass pass, Button button, ClickCount click, Proc proc) {
    if (!valid(pass, button, click)) {
      return;
    }
    table[pass][button - 1][click - 1] = proc;
    if (_max_nbr_click_arr[button - 1] < click) {
      _max_nbr_click_arr[button - 1] = click;
    }
  }
  void call(Proc proc, Event &event) {
    if (proc != nullptr) {
      (_object.*proc)(event);
    }
  }
  // Click counts cycle with the largest configured one; count 0 and other
  // buttons call nothing.
  void call_clicked(ClickTable &table, Event &event) {
    const int b = event._mouse._button_nbr;
    // A count below 1 (after an input loss) would cycle onto the single click
    // when only that one is configured.
    if (b < 1 || b > Button_NBR_ELT || event._mouse._click_count < 1) {
      return;
    }
    const int n = _max_nbr_click_arr[b - 1];
    if (n <= 0) {
      return;
    }
    const int q = (event._mouse._click_count - 1) % n + 1;
    if (q < 1 || q > ClickCount_NBR_ELT) {
      return;
    }
    call(table[event._pass][b - 1][q - 1], event);
  }

  T &_object;
  int _max_nbr_click_arr[Button_NBR_ELT] = {};
  ClickTable _mouse_button_pressed_proc_arr = {};
  ClickTable _mouse_button_released_proc_arr = {};
  ClickTable _mouse_dragged_proc_arr = {};
  Proc _mouse_moved_proc_arr[Pass_NBR_ELT] = {};
  Proc _mouse_wheel_moved_proc_arr[Pass_NBR_ELT] = {};
  Proc _mouse_catch_capture_proc = nullptr;
  Proc _mouse_cursor_proc = nullptr;
};

template <class T>
class EventDispatcherStandardKeyboard : public EventDispatcher {
public:
  using Proc = void (T::*)(Event &);

  explicit EventDispatcherStandardKeyboard(T &object) : _object(object) {}

  void configure_key(Event::Pass pass, Proc pressed, Proc repeated, Proc released) {
    if (!valid_pass(pass)) {
      return;
    }
    _key_pressed_proc_arr[pass] = pressed;
    _key_repeated_proc_arr[pass] = repeated;
    _key_released_proc_arr[pass] = released;
  }
  void configure_key(Event::Pass pass, Proc pressed_and_repeated, Proc released) {
    configure_key(pass, pressed_and_repeated, pressed_and_repeated, released);
  }
  void configure_key(Event::Pass pass, Proc pressed) {
    if (valid_pass(pass)) {
      _key_pressed_proc_arr[pass] = pressed;
    }
  }
  void configure_characters(Event::Pass pass, Proc proc) {
    if (valid_pass(pass)) {
      _characters_typed_proc_arr[pass] = proc;
    }
  }
  void configure_catch_focus(Proc proc) { _keyboard_catch_focus_proc = proc; }

protected:
  void do_get_cnt(EventTypeCounter &counter) override {
    for (int p = 0; p < Event::Pass_NBR_ELT; ++p) {
      const auto pass = static_cast<Event::Pass>(p);
      if (_key_pressed_proc_arr[p] != nullptr) {
        counter.add_key_pressed(pass);
      }
      if (_key_repeated_proc_arr[p] != nullptr) {
        counter.add_key_repeated(pass);
      }
      if (_key_released_proc_arr[p] != nullptr) {
        counter.add_key_released(pass);
      }
      if (_characters_typed_proc_arr[p] != nullptr) {
        counter.add_character_typed(pass);
      }
    }
    if (_keyboard_catch_focus_proc != nullptr) {
      counter.add_keyboard_catch_focus();
    }
  }
  void do_dispatch(Event &event) override {
    if (event._type == Event::Type_KEYBOARD_CATCH_FOCUS) {
      // Only the gifted frame takes the focus.
      if (event._keyboard_catch_focus._type == KeyboardCatchFocus::Type_GIFT &&
          event._keyboard_catch_focus._gifted_frame_ptr == static_cast<Frame *>(&_object)) {
        call(_keyboard_catch_focus_proc, event);
      }
      return;
    }
    if (!valid_pass(event._pass)) {
      return;
    }
    switch (event._type) {
    case Event::Type_KEY_PRESSED:
      call(_key_pressed_proc_arr[event._pass], event);
      break;
    case Event::Type_KEY_REPEATED:
      call(_key_repeated_proc_arr[event._pass], event);
      break;
    case Event::Type_KEY_RELEASED:
      call(_key_released_proc_arr[event._pass], event);
      break;
    case Event::Type_CHARACTERS_TYPED:
      call(_characters_typed_proc_arr[event._pass], event);
      break;
    default:
      break;
    }
  }

private:
  static bool valid_pass(int pass) { return pass >= 0 && pass < Event::Pass_NBR_ELT; }
  void call(Proc proc, Event &event) {
    if (proc != nullptr) {
      (_object.*proc)(event);
    }
  }

  T &_object;
  Proc _key_pressed_proc_arr[Event::Pass_NBR_ELT] = {};
  Proc _key_repeated_proc_arr[Event::Pass_NBR_ELT] = {};
  Proc _key_released_proc_arr[Event::Pass_NBR_ELT] = {};
  Proc _characters_typed_proc_arr[Event::Pass_NBR_ELT] = {};
  Proc _keyboard_catch_focus_proc = nullptr;
};

template <class T>
class EventDispatcherStandardUserInput : public EventDispatcher {
public:
  using Proc = void (T::*)(Event &);
  explicit EventDispatcherStandardUserInput(T &object) : _object(object) {}
  void configure_lost(Proc proc) { _user_input_lost_proc = proc; }

protected:
  void do_get_cnt(EventTypeCounter &counter) override {
    if (_user_input_lost_proc != nullptr) {
      counter.add_user_input_lost();
    }
  }
  void do_dispatch(Event &event) override {
    if (event._type == Event::Type_USER_INPUT_LOST && _user_input_lost_proc != nullptr) {
      (_object.*_user_input_lost_proc)(event);
    }
  }

private:
  T &_object;
  Proc _user_input_lost_proc = nullptr;
};

// Index 0 serves the spatial pass, 1 the crumb pass.
template <class T>
class EventDispatcherStandardData : public EventDispatcher {
public:
  using Proc = void (T::*)(Event &);
  enum { PASS_NBR_ELT = 2 };
  explicit EventDispatcherStandardData(T &object) : _object(object) {}
  void configure_dropped(Event::Pass pass, Proc proc) {
    if (pass == Event::Pass_SPATIAL || pass == Event::Pass_CRUMB) {
      _data_dropped_proc_arr[pass - 1] = proc;
    }
  }
  void configure_dropped(Proc proc) { configure_dropped(Event::Pass_SPATIAL, proc); }

protected:
  void do_get_cnt(EventTypeCounter &counter) override {
    if (_data_dropped_proc_arr[0] != nullptr) {
      counter.add_data_dropped(Event::Pass_SPATIAL);
    }
    if (_data_dropped_proc_arr[1] != nullptr) {
      counter.add_data_dropped(Event::Pass_CRUMB);
    }
  }
  // A drop reaching the capture holder in the focus pass has no slot here.
  void do_dispatch(Event &event) override {
    if (event._type != Event::Type_DATA_DROPPED ||
        (event._pass != Event::Pass_SPATIAL && event._pass != Event::Pass_CRUMB)) {
      return;
    }
    const Proc proc = _data_dropped_proc_arr[event._pass - 1];
    if (proc != nullptr) {
      (_object.*proc)(event);
    }
  }

private:
  T &_object;
  Proc _data_dropped_proc_arr[PASS_NBR_ELT] = {};
};

// Handlers keyed by class identity (never a derived-class test), two slots
// each: spatial and crumb pass.
template <class T>
class EventDispatcherStandardKeyed : public EventDispatcher {
public:
  using Proc = void (T::*)(Event &);
  enum { PASS_NBR_ELT = 2 };
  struct ProcArrB {
    Proc _proc_arr[PASS_NBR_ELT] = {};
  };
  using ProcArrMap = std::map<std::type_index, ProcArrB>;

  explicit EventDispatcherStandardKeyed(T &object) : _object(object) {}

protected:
  void store(const std::type_info &info, Event::Pass pass, Proc proc) {
    if (pass == Event::Pass_SPATIAL || pass == Event::Pass_CRUMB) {
      _proc_arr_map[std::type_index(info)]._proc_arr[pass - 1] = proc;
    }
  }
  template <class Add>
  void count(Add add) const {
    for (const auto &entry : _proc_arr_map) {
      if (entry.second._proc_arr[0] != nullptr) {
        add(Event::Pass_SPATIAL);
      }
      if (entry.second._proc_arr[1] != nullptr) {
        add(Event::Pass_CRUMB);
      }
    }
  }
  // The handler for the class and pass, or null.
  Proc find(const std::type_info *info_ptr, Event::Pass pass) const {
    if (info_ptr == nullptr || (pass != Event::Pass_SPATIAL && pass != Event::Pass_CRUMB)) {
      return nullptr;
    }
    const auto it = _proc_arr_map.find(std::type_index(*info_ptr));
    return it == _proc_arr_map.end() ? nullptr : it->second._proc_arr[pass - 1];
  }
  bool has(const std::type_info *info_ptr) const {
    return info_ptr != nullptr && _proc_arr_map.count(std::type_index(*info_ptr)) != 0;
  }

  T &_object;
  ProcArrMap _proc_arr_map;
};

template <class T>
class EventDispatcherStandardConduct : public EventDispatcherStandardKeyed<T> {
public:
  using Proc = typename EventDispatcherStandardKeyed<T>::Proc;
  // The key of the catch-all entry.
  using ConductNone = kiv::zarn::ConductNone;

  explicit EventDispatcherStandardConduct(T &object) : EventDispatcherStandardKeyed<T>(object) {}
  template <class U>
  void configure(Event::Pass pass, Proc proc) {
    this->store(typeid(U), pass, proc);
  }
  void configure(Event::Pass pass, Proc proc) { this->store(typeid(ConductNone), pass, proc); }

protected:
  void do_get_cnt(EventTypeCounter &counter) override {
    this->count([&](Event::Pass pass) { counter.add_conduct_changed(pass); });
  }
  void do_dispatch(Event &event) override {
    if (event._type != Event::Type_CONDUCT_CHANGED) {
      return;
    }
    const std::type_info *info_ptr = event._conduct_change._type_info_ptr;
    Proc proc = nullptr;
    if (this->has(info_ptr)) {
      proc = this->find(info_ptr, event._pass);
    }
    if (proc == nullptr) {
      proc = this->find(&typeid(ConductNone), event._pass);
    }
    if (proc != nullptr) {
      (this->_object.*proc)(event);
    }
  }
};

template <class T>
class EventDispatcherStandardCustom : public EventDispatcherStandardKeyed<T> {
public:
  using Proc = typename EventDispatcherStandardKeyed<T>::Proc;

  explicit EventDispatcherStandardCustom(T &object) : EventDispatcherStandardKeyed<T>(object) {}
  template <class U>
  void configure(Event::Pass pass, Proc proc) {
    this->store(typeid(U), pass, proc);
  }

protected:
  void do_get_cnt(EventTypeCounter &counter) override {
    this->count([&](Event::Pass pass) { counter.add_custom_sent(pass); });
  }
  // No catch-all: a payload without its entry reaches nobody.
  void do_dispatch(Event &event) override {
    if (event._type != Event::Type_CUSTOM_SENT) {
      return;
    }
    const Proc proc = this->find(event._custom.get_type_info_ptr(), event._pass);
    if (proc != nullptr) {
      (this->_object.*proc)(event);
    }
  }
};

template <class T>
class EventDispatcherStandard : public EventDispatcher {
public:
  explicit EventDispatcherStandard(T &object)
      : _mouse(object), _keyboard(object), _user_input(object), _conduct(object), _custom(object), _data(object),
        _object(object) {}

  EventDispatcherStandardMouse<T> _mouse;
  EventDispatcherStandardKeyboard<T> _keyboard;
  EventDispatcherStandardUserInput<T> _user_input;
  EventDispatcherStandardConduct<T> _conduct;
  EventDispatcherStandardCustom<T> _custom;
  EventDispatcherStandardData<T> _data;

protected:
  void do_get_cnt(EventTypeCounter &counter) override {
    _mouse.get_cnt(counter);
    _keyboard.get_cnt(counter);
    _user_input.get_cnt(counter);
    _conduct.get_cnt(counter);
    _custom.get_cnt(counter);
    _data.get_cnt(counter);
  }
  void do_dispatch(Event &event) override {
    switch (event._type) {
    case Event::Type_MOUSE_MOVED:
    case Event::Type_MOUSE_BUTTON_PRESSED:
    case Event::Type_MOUSE_BUTTON_RELEASED:
    case Event::Type_MOUSE_WHEEL_MOVED:
    case Event::Type_MOUSE_CATCH_CAPTURE:
    case Event::Type_MOUSE_CURSOR:
      _mouse.dispatch(event);
      break;
    case Event::Type_KEY_PRESSED:
    case Event::Type_KEY_REPEATED:
    case Event::Type_KEY_RELEASED:
    case Event::Type_CHARACTERS_TYPED:
    case Event::Type_KEYBOARD_CATCH_FOCUS:
      _keyboard.dispatch(event);
      break;
    case Event::Type_USER_INPUT_LOST:
      _user_input.dispatch(event);
      break;
    case Event::Type_CONDUCT_CHANGED:
      _conduct.dispatch(event);
      break;
    case Event::Type_CUSTOM_SENT:
      _custom.dispatch(event);
      break;
    case Event::Type_DATA_DROPPED:
      _data.dispatch(event);
      break;
    default:
      break;
    }
  }

private:
  T &_object;
};

} // namespace kiv::zarn
