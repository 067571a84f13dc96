#pragma once

namespace basic {

// N elements of T built in place; indexing is not checked.
template <class T, int N>
class Array {
  static_assert(N > 0, "an Array holds at least one element");

public:
  static constexpr int NBR_ELT = N;

  T &operator[](long pos) { return _data[pos]; }
  const T &operator[](long pos) const { return _data[pos]; }
  T *data() { return _data; }
  const T *data() const { return _data; }
  static constexpr int size() { return N; }

private:
  T _data[N];
};

} // namespace basic
