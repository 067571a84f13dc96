#pragma once

#include <cstdint>

namespace kiv::tessor::model {

// A closed interval of allowed change. Edits of several objects start from
// `unbounded()` and let each object narrow it; a null range (min > max)
// means no change is possible, and its users then change nothing.
template <typename T> class Range {
public:
  Range() = default;
  // The bounds are kept as given, in whatever order.
  Range(T min, T max) : _min(min), _max(max) {}
  Range(const Range &) = default;
  Range &operator=(const Range &) = default;
  virtual ~Range() = default;

  // The start value of range queries; no object widens it.
  static Range unbounded();
  // Both bounds 0: nothing may change.
  static const Range _zero;

  bool is_null() const { return _min > _max; }
  bool is_empty() const { return _min >= _max; }
  bool contains(T x) const { return _min <= x && x <= _max; }
  // The lower bound wins on a null range.
  void limit_in_place(T &x) const {
    if (x < _min) {
      x = _min;
    } else if (x > _max) {
      x = _max;
    }
  }
  Range &operator&=(const Range &other) {
    if (other._min > _min) {
      _min = other._min;
    }
    if (other._max < _max) {
      _max = other._max;
    }
    return *this;
  }
  Range &operator+=(T x) {
    _min += x;
    _max += x;
    return *this;
  }
  Range &operator-=(T x) {
    _min -= x;
    _max -= x;
    return *this;
  }
  // Narrowing: only ever towards the inside.
  void raise_min(T x) {
    if (x > _min) {
      _min = x;
    }
  }
  void lower_max(T x) {
    if (x < _max) {
      _max = x;
    }
  }

  T _min{};
  T _max{};
};

template <typename T> Range<T> operator&(const Range<T> &a, const Range<T> &b) {
  Range<T> ret(a);
  ret &= b;
  return ret;
}

// The double bounds are single-precision values widened, as the views
// exchange them; the upper one is twice the magnitude of the lower.
template <> inline Range<double> Range<double>::unbounded() {
  return Range<double>(static_cast<double>(-1e34f), static_cast<double>(2e34f));
}

template <> inline Range<std::int64_t> Range<std::int64_t>::unbounded() {
  return Range<std::int64_t>(-100000, 100000);
}

template <typename T> inline const Range<T> Range<T>::_zero{};

} // namespace kiv::tessor::model
