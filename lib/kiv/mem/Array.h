#pragma once

#include <cstdint>

namespace kiv::mem {

// N elements of T held in place: no allocation. Elements are default-
// constructed first to last (those already built are destroyed when one
// throws) and destroyed last first; copies go element by element.
template <class T, int N>
class Array {
  static_assert(N > 0, "an Array holds at least one element");

public:
  static constexpr int NBR_ELT = N;

  // pos must lie in [0, N); it is not checked.
  T &operator[](std::int32_t pos) { return _data[pos]; }
  const T &operator[](std::int32_t pos) const { return _data[pos]; }

  static constexpr int size() { return N; }
  static constexpr int length() { return N; }

private:
  T _data[N];
};

} // namespace kiv::mem
