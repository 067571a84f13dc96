#pragma once

#include "kiv/zark/TypeKeyframable.h"

namespace kiv::zark {

// D: the initial value.
template <class P, class E, int D>
class TypeEnum : public TypeKeyframable<P, E, E, E> {
public:
  using Base = TypeKeyframable<P, E, E, E>;
  using Proc = typename Base::Proc;

  TypeEnum(P &target, Proc proc, Proc prev_proc = nullptr, E val = static_cast<E>(D))
      : Base(target, proc, prev_proc, val, val) {}
  using Base::operator=;

protected:
  void do_convert(E &dest, E val) override { dest = val; }
  void do_interpolate(E &dest, const E &begin, const E &end, float r) override { dest = (r >= 1.f) ? end : begin; }
};

} // namespace kiv::zark
