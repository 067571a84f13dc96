#pragma once

#include <cstdint>

namespace kiv::mem {

// N bits held in place, all clear after construction. Positions are not
// checked.
template <int N>
class ArrayBit {
  static_assert(N > 0, "an ArrayBit holds at least one bit");

public:
  static constexpr int NBR_BITS = N;

  bool get_bit(int pos) const { return (_word_arr[pos >> 6] >> (pos & 63)) & 1u; }
  void set_bit(int pos) { _word_arr[pos >> 6] |= std::uint64_t(1) << (pos & 63); }
  void clear_bit(int pos) { _word_arr[pos >> 6] &= ~(std::uint64_t(1) << (pos & 63)); }
  void set_bit(int pos, bool val) { val ? set_bit(pos) : clear_bit(pos); }
  void fill(bool val) {
    for (std::uint64_t &w : _word_arr) {
      w = val ? ~std::uint64_t(0) : 0;
    }
    if (val && (N & 63) != 0) {
      _word_arr[NBR_WORDS - 1] = (std::uint64_t(1) << (N & 63)) - 1;
    }
  }
  void clear() { fill(false); }
  bool operator==(const ArrayBit &other) const {
    for (int k = 0; k < NBR_WORDS; ++k) {
      if (_word_arr[k] != other._word_arr[k]) {
        return false;
      }
    }
    return true;
  }
  bool operator!=(const ArrayBit &other) const { return !(*this == other); }

private:
  static constexpr int NBR_WORDS = (N + 63) / 64;
  std::uint64_t _word_arr[NBR_WORDS] = {};
};

} // namespace kiv::mem
