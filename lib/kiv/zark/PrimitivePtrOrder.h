#pragma once

#include "kiv/zark/Primitive.h"

#include <cstdint>

namespace kiv::zark {

// One child entry of a container; holds a reference on the child.
class PrimitivePtrOrder {
public:
  enum State : int {
    State_RESIDENT = 0,
    State_DYING = 1,
  };
  static constexpr uint32_t NO_ORDER = 0xFFFFFFFFu;

  explicit PrimitivePtrOrder(Primitive &prim) : _primitive_ptr(&prim) { _primitive_ptr->inc_ref_cnt(); }
  PrimitivePtrOrder(const PrimitivePtrOrder &other)
      : _primitive_ptr(other._primitive_ptr), _order(other._order), _state(other._state) {
    _primitive_ptr->inc_ref_cnt();
  }
  PrimitivePtrOrder &operator=(const PrimitivePtrOrder &) = delete;
  virtual ~PrimitivePtrOrder() { _primitive_ptr->dec_ref_cnt(); }

  bool operator<(const PrimitivePtrOrder &other) const { return _order < other._order; }
  Primitive *get_primitive_ptr() const { return _primitive_ptr; }
  void set_order(uint32_t order) { _order = order; }
  uint32_t get_order() const { return _order; }
  void kill() { _state = State_DYING; }
  void resurrect() { _state = State_RESIDENT; }
  bool is_dying() const { return _state == State_DYING; }

private:
  Primitive *_primitive_ptr;
  uint32_t _order = NO_ORDER;
  State _state = State_RESIDENT;
};

} // namespace kiv::zark
