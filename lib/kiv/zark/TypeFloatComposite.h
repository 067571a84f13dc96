#pragma once

// A value of several floats animated as one float property per component
// (in component order), all calling the owner's procedures: a change of two
// components calls the change procedure twice. Traits give the components
// of a value (get) and build a value back (make).

#include "kiv/zark/TypeFloat.h"

#include <array>
#include <cstddef>
#include <utility>

namespace kiv::zark {

template <class P, class V, size_t N, class Traits>
class TypeFloatComposite {
public:
  using Proc = typename TypeFloat<P>::Proc;

  TypeFloatComposite(P &target, Proc proc, Proc prev_proc = nullptr, const V &val = V())
      : TypeFloatComposite(target, proc, prev_proc, val, std::make_index_sequence<N>()) {}
  TypeFloatComposite(const TypeFloatComposite &) = delete;
  TypeFloatComposite &operator=(const TypeFloatComposite &) = delete;

  // GUI thread.
  void set_transition_time(double seconds) {
    for (auto &c : _comp) {
      c.set_transition_time(seconds);
    }
  }
  void set_transition_function(TransitionFunction fnc) {
    for (auto &c : _comp) {
      c.set_transition_function(fnc);
    }
  }
  void init(const V &val) {
    for (size_t i = 0; i < N; ++i) {
      _comp[i].init(Traits::get(val, i));
    }
  }
  void push(const V &val, double duration, TransitionFunction fnc) {
    for (size_t i = 0; i < N; ++i) {
      _comp[i].push(Traits::get(val, i), duration, fnc);
    }
  }
  void stop() {
    for (auto &c : _comp) {
      c.stop();
    }
  }
  void loop() {
    for (auto &c : _comp) {
      c.loop();
    }
  }
  void assign(const V &val) {
    for (size_t i = 0; i < N; ++i) {
      _comp[i].assign(Traits::get(val, i));
    }
  }
  TypeFloatComposite &operator=(const V &val) {
    assign(val);
    return *this;
  }
  V get_mt_value() const {
    float vals[N];
    for (size_t i = 0; i < N; ++i) {
      vals[i] = _comp[i].get_mt_value();
    }
    return Traits::make(vals);
  }
  operator V() const { return get_mt_value(); }

  // Video thread.
  void do_init(const V &val) {
    for (size_t i = 0; i < N; ++i) {
      _comp[i].do_init(Traits::get(val, i));
    }
  }
  void do_push(const V &val, double duration, TransitionFunction fnc) {
    for (size_t i = 0; i < N; ++i) {
      _comp[i].do_push(Traits::get(val, i), duration, fnc);
    }
  }
  void do_stop() {
    for (auto &c : _comp) {
      c.do_stop();
    }
  }
  V get_cur_value() const {
    float vals[N];
    for (size_t i = 0; i < N; ++i) {
      vals[i] = _comp[i].get_cur_value();
    }
    return Traits::make(vals);
  }
  V get_prev_value() const {
    float vals[N];
    for (size_t i = 0; i < N; ++i) {
      vals[i] = _comp[i].get_prev_value();
    }
    return Traits::make(vals);
  }
  bool is_animating() const {
    for (const auto &c : _comp) {
      if (c.is_animating()) {
        return true;
      }
    }
    return false;
  }
  TypeFloat<P> &use_component(size_t i) { return _comp[i]; }

private:
  template <size_t... I>
  TypeFloatComposite(P &target, Proc proc, Proc prev_proc, const V &val, std::index_sequence<I...>)
      : _comp{{TypeFloat<P>(target, proc, prev_proc, Traits::get(val, I))...}} {}

  std::array<TypeFloat<P>, N> _comp;
};

} // namespace kiv::zark
