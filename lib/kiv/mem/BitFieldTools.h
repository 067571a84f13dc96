#pragma once

// Operations on a plain array of bit words: bit i is bit (i mod 2^L2) of word
// i / 2^L2. Nothing is checked or allocated; callers keep indices in range.

#include <bit>
#include <cstdint>
#include <type_traits>

namespace kiv::mem {

template <class T, int L2>
class BitFieldTools {
  static_assert(std::is_unsigned_v<T> && (1 << L2) == sizeof(T) * 8, "one word holds 2^L2 bits");

public:
  static constexpr int BITS_PER_GROUP = 1 << L2;
  static constexpr int NOT_FOUND = -1499;

  struct GroupPos {
    std::int32_t group;
    int pos;
  };
  struct GroupMask {
    std::int32_t group;
    T mask;
  };

  // Words holding nbr_bits bits (nbr_bits > 0).
  static std::int32_t calculate_nbr_groups(std::int32_t nbr_bits) { return ((nbr_bits - 1) >> L2) + 1; }
  static GroupPos calculate_group_and_pos(std::int32_t bit) { return {bit >> L2, int(bit & (BITS_PER_GROUP - 1))}; }
  static GroupMask calculate_group_and_mask(std::int32_t bit) {
    return {bit >> L2, T(T(1) << (bit & (BITS_PER_GROUP - 1)))};
  }

  static bool get_bit(const T *words, std::int32_t bit) {
    const GroupMask gm = calculate_group_and_mask(bit);
    return (words[gm.group] & gm.mask) != 0;
  }

  // Sets bits [start, start + nbr_bits), whole words at once in the middle.
  static void activate_range(T *words, std::int32_t start, std::int32_t nbr_bits) {
    std::int32_t bit = start;
    const std::int32_t end = start + nbr_bits;
    while (bit < end && (bit & (BITS_PER_GROUP - 1)) != 0) {
      words[bit >> L2] |= T(T(1) << (bit & (BITS_PER_GROUP - 1)));
      ++bit;
    }
    while (end - bit >= BITS_PER_GROUP) {
      words[bit >> L2] = T(~T(0));
      bit += BITS_PER_GROUP;
    }
    while (bit < end) {
      words[bit >> L2] |= T(T(1) << (bit & (BITS_PER_GROUP - 1)));
      ++bit;
    }
  }

  // The lowest set bit in [start, end), skipping zero words; NOT_FOUND when none.
  static std::int32_t get_next_bit_set_from(const T *words, std::int32_t start, std::int32_t end) {
    if (start >= end) {
      return NOT_FOUND;
    }
    std::int32_t group = start >> L2;
    const std::int32_t last_group = (end - 1) >> L2;
    T word = T(words[group] & T(~T(0) << (start & (BITS_PER_GROUP - 1))));
    while (word == 0) {
      ++group;
      if (group > last_group) {
        return NOT_FOUND;
      }
      word = words[group];
    }
    const std::int32_t bit = (group << L2) + std::countr_zero(word);
    return bit < end ? bit : NOT_FOUND;
  }
};

} // namespace kiv::mem
