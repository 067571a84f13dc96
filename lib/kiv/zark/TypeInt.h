#pragma once

#include "kiv/zark/TypeKeyframable.h"

namespace kiv::zark {

template <class P>
class TypeInt : public TypeKeyframable<P, int, int, int> {
public:
  using Base = TypeKeyframable<P, int, int, int>;
  using Proc = typename Base::Proc;

  TypeInt(P &target, Proc proc, Proc prev_proc = nullptr, int val = 0) : Base(target, proc, prev_proc, val, val) {}
  using Base::operator=;

protected:
  void do_convert(int &dest, int val) override { dest = val; }
  void do_interpolate(int &dest, const int &begin, const int &end, float r) override { dest = (r >= 1.f) ? end : begin; }
};

} // namespace kiv::zark
