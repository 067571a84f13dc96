#pragma once

// The one reusable event record of a view: what happened (mouse, key, text,
// timer, payload) and the traversal state that carries it through the frame
// tree (pass, direction, frame path, coordinate states, marks, conducts and
// the flags by which handlers stop it). The view resets and fills it for
// every action; handlers read and change the same object. Positions are read
// in the coordinates of the frame being visited: the view writes view pixels
// and each read maps them lazily through the top coordinate state.
// GUI thread only.

#include "kiv/zarn/Conduct.h"
#include "kiv/zarn/Custom.h"
#include "kiv/zarn/Data.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarw/geom/AffineTransform.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Quad.h"

#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kiv::zarn {

class Event;
class Frame;

class Mouse {
public:
  class PointProxy;

  class FloatProxy {
  public:
    FloatProxy(PointProxy &proxy, bool x_flag) : _proxy(proxy), _x_flag(x_flag) {}
    operator float() const;

  private:
    PointProxy &_proxy;
    bool _x_flag;
  };

  // A position (mapped as a point) or a vector (mapped without translation)
  // read in the current frame's coordinates, recomputed after each change of
  // the event's transform.
  class PointProxy {
  public:
    PointProxy(Mouse &mouse, kiv::zarw::Point &view_relative_point, bool affine_flag)
        : _x(*this, true), _y(*this, false), _affine_flag(affine_flag), _mouse(mouse),
          _view_relative_point(view_relative_point) {}
    PointProxy(const PointProxy &) = delete;
    PointProxy &operator=(const PointProxy &) = delete;

    operator kiv::zarw::Point() const { return get(); }
    float get_x() const { return get()._x; }
    float get_y() const { return get()._y; }
    bool operator==(const kiv::zarw::Point &p) const { return get() == p; }
    bool operator!=(const kiv::zarw::Point &p) const { return get() != p; }
    void invalidate() { _invalid_flag = true; }
    const kiv::zarw::Point &get() const;

    FloatProxy _x;
    FloatProxy _y;

  private:
    const bool _affine_flag;
    mutable bool _invalid_flag = false;
    mutable kiv::zarw::Point _point;
    Mouse &_mouse;
    kiv::zarw::Point &_view_relative_point;
  };

  explicit Mouse(Event &event);
  virtual ~Mouse() = default;
  Mouse(const Mouse &) = delete;
  Mouse &operator=(const Mouse &) = delete;

  void invalidate();

  // The view-relative fields come first: the proxies refer to them.
  kiv::zarw::Point _view_relative_location;
  kiv::zarw::Point _view_relative_previous_location;
  kiv::zarw::Point _view_relative_click_location;
  kiv::zarw::Point _view_relative_location_delta;
  kiv::zarw::Point _view_relative_wheel_delta;

  PointProxy _location;
  PointProxy _previous_location;
  PointProxy _click_location;
  PointProxy _location_delta;
  bool _pressed_flag = false;
  int _button_nbr = 0;  // 1 left, 2 right; 0 after an input loss
  int _click_count = 0; // 1 single, 2 double ...
  PointProxy _wheel_delta;
  Event &_event;
};

inline kiv::zarw::Point operator+(const Mouse::PointProxy &a, const Mouse::PointProxy &b) {
  return a.get() + b.get();
}
inline kiv::zarw::Point operator-(const Mouse::PointProxy &a, const Mouse::PointProxy &b) {
  return a.get() - b.get();
}

class Timer {
public:
  virtual ~Timer() = default;
  double _time = 0.0;       // seconds: the action's time
  double _start_time = 0.0; // seconds: start of the timer that fired, else the action's time
  double _time_delta = 0.0;
};

class KeyboardCatchFocus {
public:
  enum Type : std::int32_t {
    Type_NONE = 0,
    Type_GIFT = 1,
  };
  explicit KeyboardCatchFocus(Event &event) : _event(event) {}
  virtual ~KeyboardCatchFocus() = default;
  KeyboardCatchFocus(const KeyboardCatchFocus &) = delete;
  KeyboardCatchFocus &operator=(const KeyboardCatchFocus &) = delete;
  void reset() {
    _type = Type_NONE;
    _gifted_frame_ptr = nullptr;
  }

  Type _type = Type_NONE;
  Frame *_gifted_frame_ptr = nullptr;
  Event &_event;
};

class MarkStack {
public:
  struct TypeInfoId {
    const std::type_info *_info_ptr;
    unsigned _id;
    unsigned _stack_size; // index of the state current when marked
  };

  MarkStack() { reset(); }
  virtual ~MarkStack() = default;

  void set(const std::type_info &info, unsigned id) {
    _type_info_id_arr.push_back({&info, id, static_cast<unsigned>(_pos_arr.size()) - 1u});
  }
  bool has(unsigned id) const { return find_entry(id) != nullptr; }
  unsigned find(unsigned id) const {
    const TypeInfoId *e = find_entry(id);
    return e == nullptr ? 0u : e->_stack_size;
  }
  void save() { _pos_arr.push_back(static_cast<unsigned>(_type_info_id_arr.size())); }
  void restore() {
    if (_pos_arr.empty()) {
      return;
    }
    if (_pos_arr.back() < _type_info_id_arr.size()) {
      _type_info_id_arr.resize(_pos_arr.back());
    }
    _pos_arr.pop_back();
  }
  void reset() {
    _type_info_id_arr.clear();
    _pos_arr.clear();
    _pos_arr.push_back(0);
  }

  std::vector<TypeInfoId> _type_info_id_arr;
  std::vector<unsigned> _pos_arr;

private:
  const TypeInfoId *find_entry(unsigned id) const {
    for (auto it = _type_info_id_arr.rbegin(); it != _type_info_id_arr.rend(); ++it) {
      if (it->_id == id) {
        return &*it;
      }
    }
    return nullptr;
  }
};

class Event {
public:
  enum Type : std::int32_t {
    Type_NONE = -1,
    Type_MOUSE_MOVED = 0, // with a button held it is a drag
    Type_MOUSE_BUTTON_PRESSED,
    Type_MOUSE_BUTTON_RELEASED,
    Type_MOUSE_WHEEL_MOVED,
    Type_MOUSE_CATCH_CAPTURE, // a frame was given the capture
    Type_MOUSE_CURSOR,        // frames under the mouse may set the cursor
    Type_KEY_PRESSED,
    Type_KEY_REPEATED,
    Type_KEY_RELEASED,
    Type_CHARACTERS_TYPED,     // text in _str
    Type_KEYBOARD_CATCH_FOCUS, // a frame was given the focus
    Type_USER_INPUT_LOST,      // the input in progress was cancelled
    Type_CONDUCT_CHANGED,
    Type_CUSTOM_SENT,
    Type_DATA_DROPPED,
    Type_DEBUG, // frames report their outlines
    Type_NBR_ELT
  };
  enum Pass : std::int32_t {
    Pass_FOCUS = 0,   // along the path to the capture or focus holder
    Pass_SPATIAL = 1, // from the root, filtered by position
    Pass_CRUMB = 2,   // from the root again, for what the others left
    Pass_NBR_ELT
  };
  enum Direction : std::int32_t {
    Direction_TOP_BOTTOM = 0, // children from the top one down
    Direction_BOTTOM_TOP = 1,
  };

  // Frames from the root down, each with the loop number it was entered at.
  using FramePath = std::vector<std::pair<Frame *, unsigned>>;

  class State {
  public:
    State() : _affine_transform(kiv::zarw::AffineTransform::Storage::backward) {}
    virtual ~State() = default;
    State(const State &) = default;
    State &operator=(const State &) = default;
    // Maps the current frame's coordinates to the view's (apply) and back.
    kiv::zarw::AffineTransform _affine_transform;
  };

  // For frames that send one event several times through their children:
  // each repetition gets its own loop number.
  class MultiPropagationState {
  public:
    explicit MultiPropagationState(Event &event)
        : _event(event), _old_loop_nbr(event._loop_nbr), _old_mouse_in_flag(event._mouse_in_flag) {}
    virtual ~MultiPropagationState() {
      _event._loop_nbr = _old_loop_nbr;
      _event._mouse_in_flag = _old_mouse_in_flag;
    }
    MultiPropagationState(const MultiPropagationState &) = delete;
    MultiPropagationState &operator=(const MultiPropagationState &) = delete;
    void prepare() {
      _event._loop_nbr = _loop_nbr++;
      _event._mouse_in_flag = _old_mouse_in_flag;
    }

  private:
    Event &_event;
    unsigned _loop_nbr = 0;
    const unsigned _old_loop_nbr;
    const bool _old_mouse_in_flag;
  };

  Event();
  virtual ~Event() = default;
  Event(const Event &) = delete;
  Event &operator=(const Event &) = delete;

  void reset();

  // Flags.
  void block();
  bool is_blocked() const { return _blocked_flag; }
  void skip_passes() { _skip_passes_flag = true; }
  bool are_passes_skipped() const { return _skip_passes_flag; }
  void deflect(bool deflected_flag) { _deflected_flag = deflected_flag; }
  bool is_deflected() const { return _deflected_flag; }
  bool is_spatial() const;

  // Frame path.
  std::size_t push(Frame &frame);
  std::size_t pop();
  const FramePath &get_frame_path() const { return _frame_path; }
  bool is_target_frame_path() const;
  static void trace(const FramePath &path);
  void trace_frame_path() const { trace(_frame_path); }
  void trace_target_frame_path() const { trace(_target_frame_path); }
  void debug_print() const {}

  // Coordinate states.
  void save();
  void restore();
  void translate(float dx, float dy);
  void scale(float sx, float sy);
  void rotate(float turns);
  void apply_transform(kiv::zarw::Point &p) const;
  void apply_transform(kiv::zarw::Size &s) const;
  void apply_inverse_transform(kiv::zarw::Point &p) const;
  void apply_inverse_transform(kiv::zarw::Size &s) const;
  const kiv::zarw::AffineTransform &get_affine_transform() const { return _state_arr.back()._affine_transform; }
  std::size_t get_state_stack_size() const { return _state_arr.size(); }

  // Marks.
  void mark(const std::type_info &info, unsigned id) { _mark_stack.set(info, id); }
  bool has_mark(unsigned id) const { return _mark_stack.has(id); }
  void convert_to_mark(kiv::zarw::Point &p, unsigned id) const;
  void convert_to_mark(kiv::zarw::Size &s, unsigned id) const;
  void convert_from_mark(kiv::zarw::Point &p, unsigned id) const;
  void convert_from_mark(kiv::zarw::Size &s, unsigned id) const;

  // Conducts, found by exact class identity.
  template <class T>
  void set(T *conduct_ptr) {
    const bool spatial_flag = conduct_ptr->is_spatial();
    if (spatial_flag) {
      conduct_ptr->bind(*this);
    }
    _conduct_stack.push(typeid(T), *conduct_ptr, spatial_flag);
    if (spatial_flag) {
      conduct_ptr->invalidate();
    }
  }
  template <class T>
  T *get() const {
    return static_cast<T *>(_conduct_stack.find(typeid(T)));
  }

  Type _type = Type_NONE;
  Direction _direction = Direction_TOP_BOTTOM;
  unsigned _loop_nbr = 0;
  FramePath _target_frame_path;
  Pass _pass = Pass_CRUMB;
  Mouse _mouse;
  bool _mouse_in_flag = true;
  Frame *_mouse_capture_gifted_frame_ptr = nullptr;
  Key _key;
  std::string _str;
  KeyboardCatchFocus _keyboard_catch_focus;
  Timer _timer;
  Custom _custom;
  ConductChange _conduct_change;
  Data _data;
  std::vector<kiv::zarw::Quad> _debug_quad_arr;

private:
  friend class Frame;
  bool is_propagation_stopped() const;
  void swap_target_frame_path(FramePath &path) { _target_frame_path.swap(path); }
  // Maps between the view and state index's coordinates.
  const kiv::zarw::AffineTransform &state_transform(unsigned index) const;

  bool _blocked_flag = false;
  bool _skip_passes_flag = false;
  bool _deflected_flag = false;
  std::vector<State> _state_arr;
  ConductStack _conduct_stack;
  MarkStack _mark_stack;
  FramePath _frame_path;
};

} // namespace kiv::zarn
