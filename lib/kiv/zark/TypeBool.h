#pragma once

#include "kiv/zark/TypeKeyframable.h"

namespace kiv::zark {

template <class P>
class TypeBool : public TypeKeyframable<P, bool, bool, bool> {
public:
  using Base = TypeKeyframable<P, bool, bool, bool>;
  using Proc = typename Base::Proc;

  TypeBool(P &target, Proc proc, Proc prev_proc = nullptr, bool val = false) : Base(target, proc, prev_proc, val, val) {}
  using Base::operator=;

protected:
  void do_convert(bool &dest, bool val) override { dest = val; }
  void do_interpolate(bool &dest, const bool &begin, const bool &end, float r) override { dest = (r >= 1.f) ? end : begin; }
};

} // namespace kiv::zark
