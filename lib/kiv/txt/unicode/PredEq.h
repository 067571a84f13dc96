#pragma once

namespace kiv::txt::unicode {

// Equality of two code points after the conversion C (e.g. ConvCi).
template <class C>
struct PredEq {
  bool operator()(long a, long b) const { return C::convert(a) == C::convert(b); }
};

} // namespace kiv::txt::unicode
