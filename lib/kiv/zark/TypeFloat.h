#pragma once

#include "kiv/zark/TypeKeyframable.h"

namespace kiv::zark {

template <class P>
class TypeFloat : public TypeKeyframable<P, float, float, float> {
public:
  using Base = TypeKeyframable<P, float, float, float>;
  using Proc = typename Base::Proc;

  TypeFloat(P &target, Proc proc, Proc prev_proc = nullptr, float val = 0.f) : Base(target, proc, prev_proc, val, val) {}
  using Base::operator=;

protected:
  void do_convert(float &dest, float val) override { dest = val; }
  void do_interpolate(float &dest, const float &begin, const float &end, float r) override { dest = begin + (end - begin) * r; }
};

} // namespace kiv::zark
