#pragma once

#include "kiv/zark/TypeKeyframable.h"
#include "kiv/zarn/Scripture.h"

namespace kiv::zark {

// Styled text; like a string it changes only when a key frame's factor
// reaches 1 (at its start with inverse_step).
template <class P>
class TypeScripture
    : public TypeKeyframable<P, kiv::zarn::Scripture, const kiv::zarn::Scripture &, kiv::zarn::Scripture> {
public:
  using Base = TypeKeyframable<P, kiv::zarn::Scripture, const kiv::zarn::Scripture &, kiv::zarn::Scripture>;
  using Proc = typename Base::Proc;

  TypeScripture(P &target, Proc proc, Proc prev_proc = nullptr, const kiv::zarn::Scripture &val = kiv::zarn::Scripture())
      : Base(target, proc, prev_proc, val, val) {}
  using Base::operator=;

protected:
  void do_convert(kiv::zarn::Scripture &dest, const kiv::zarn::Scripture &val) override { dest = val; }
  void do_interpolate(kiv::zarn::Scripture &dest, const kiv::zarn::Scripture &begin, const kiv::zarn::Scripture &end,
                      float r) override {
    dest = (r >= 1.f) ? end : begin;
  }
};

} // namespace kiv::zark
