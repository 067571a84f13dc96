#pragma once

// Small generic helpers used all over the base libraries. They work on any
// type with the usual comparison and arithmetic operators, including the
// multi-precision numbers of kiv::math.

namespace kiv::lang {

// -1, 0 or 1. A negative zero counts as zero.
template <class T>
constexpr int sgn(const T &x) {
  const T zero(0);
  return (zero < x) ? 1 : ((x < zero) ? -1 : 0);
}

// Magnitude. For the most negative integer the result overflows, as with std::abs.
template <class T>
constexpr T abs(const T &x) {
  return (x < T(0)) ? -x : x;
}

template <class T>
constexpr const T &max(const T &a, const T &b) {
  return (a < b) ? b : a;
}

// a = min(a, b)
template <class T>
constexpr void min_in_place(T &a, const T &b) {
  if (b < a) {
    a = b;
  }
}

// a = max(a, b)
template <class T>
constexpr void max_in_place(T &a, const T &b) {
  if (a < b) {
    a = b;
  }
}

// Three-way comparison through operator< alone: -1 when a < b, 1 when b < a,
// 0 otherwise (so two NaNs, or a NaN and anything, compare as 0). Records
// with a lexicographic operator< compare field by field.
template <class T>
constexpr int cmp(const T &a, const T &b) {
  if (a < b) {
    return -1;
  }
  return (b < a) ? 1 : 0;
}

// Clamps value into [low, high]; low is checked first, so with low > high the
// value ends at high.
template <class T>
constexpr void limit_in_place(T &value, const T &low, const T &high) {
  if (value < low) {
    value = low;
  }
  if (high < value) {
    value = high;
  }
}

} // namespace kiv::lang
