#pragma once

namespace pirl {

// A fixed-size array indexed by long.
template <class T, long LENGTH>
class Array {
  static_assert(LENGTH > 0, "an array holds at least one element");

public:
  T &operator[](long pos) { return _data_arr[pos]; }
  const T &operator[](long pos) const { return _data_arr[pos]; }
  static constexpr long size() { return LENGTH; }

private:
  T _data_arr[LENGTH];
};

} // namespace pirl
