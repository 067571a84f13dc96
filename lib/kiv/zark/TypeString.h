#pragma once

#include "kiv/zark/TypeKeyframable.h"

#include <string>

namespace kiv::zark {

template <class P>
class TypeString : public TypeKeyframable<P, std::string, const std::string &, std::string> {
public:
  using Base = TypeKeyframable<P, std::string, const std::string &, std::string>;
  using Proc = typename Base::Proc;

  TypeString(P &target, Proc proc, Proc prev_proc = nullptr, const std::string &val = std::string()) : Base(target, proc, prev_proc, val, val) {}
  using Base::operator=;

protected:
  void do_convert(std::string &dest, const std::string &val) override { dest = val; }
  void do_interpolate(std::string &dest, const std::string &begin, const std::string &end, float r) override { dest = (r >= 1.f) ? end : begin; }
};

} // namespace kiv::zark
