#pragma once

// A rectangle animated as its origin (x, y) and its size (width, height), in
// that order; each of the four floats calls the owner's procedures.

#include "kiv/zark/TypePoint.h"
#include "kiv/zark/TypeSize.h"
#include "kiv/zarw/geom/Rect.h"

namespace kiv::zark {

template <class P>
class TypeRect {
public:
  using Proc = typename TypeFloat<P>::Proc;

  TypeRect(P &target, Proc proc, Proc prev_proc = nullptr, const kiv::zarw::Rect &val = kiv::zarw::Rect())
      : _origin(target, proc, prev_proc, val._origin), _size(target, proc, prev_proc, val._size) {}
  TypeRect(const TypeRect &) = delete;
  TypeRect &operator=(const TypeRect &) = delete;

  // GUI thread.
  void set_transition_time(double seconds) {
    _origin.set_transition_time(seconds);
    _size.set_transition_time(seconds);
  }
  void set_transition_function(TransitionFunction fnc) {
    _origin.set_transition_function(fnc);
    _size.set_transition_function(fnc);
  }
  void init(const kiv::zarw::Rect &val) {
    _origin.init(val._origin);
    _size.init(val._size);
  }
  void push(const kiv::zarw::Rect &val, double duration, TransitionFunction fnc) {
    _origin.push(val._origin, duration, fnc);
    _size.push(val._size, duration, fnc);
  }
  void stop() {
    _origin.stop();
    _size.stop();
  }
  void loop() {
    _origin.loop();
    _size.loop();
  }
  void assign(const kiv::zarw::Rect &val) {
    _origin.assign(val._origin);
    _size.assign(val._size);
  }
  TypeRect &operator=(const kiv::zarw::Rect &val) {
    assign(val);
    return *this;
  }
  kiv::zarw::Rect get_mt_value() const { return kiv::zarw::Rect(_origin.get_mt_value(), _size.get_mt_value()); }
  operator kiv::zarw::Rect() const { return get_mt_value(); }

  // Video thread.
  void do_init(const kiv::zarw::Rect &val) {
    _origin.do_init(val._origin);
    _size.do_init(val._size);
  }
  void do_push(const kiv::zarw::Rect &val, double duration, TransitionFunction fnc) {
    _origin.do_push(val._origin, duration, fnc);
    _size.do_push(val._size, duration, fnc);
  }
  void do_stop() {
    _origin.do_stop();
    _size.do_stop();
  }
  kiv::zarw::Rect get_cur_value() const { return kiv::zarw::Rect(_origin.get_cur_value(), _size.get_cur_value()); }
  kiv::zarw::Rect get_prev_value() const { return kiv::zarw::Rect(_origin.get_prev_value(), _size.get_prev_value()); }
  bool is_animating() const { return _origin.is_animating() || _size.is_animating(); }

  TypePoint<P> &use_origin() { return _origin; }
  TypeSize<P> &use_size() { return _size; }

private:
  TypePoint<P> _origin;
  TypeSize<P> _size;
};

} // namespace kiv::zark
