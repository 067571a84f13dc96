#pragma once

// A set of element indices [0, n) kept as a bit field with summary levels:
// level k + 1 has one bit per word of level k, set exactly when that word is
// not zero, so a search skips long empty runs a whole word of words at a time.
//
// Queries and single-bit changes allocate nothing and touch at most one word
// per level (they run on the audio thread); construction, set_nbr_elt and
// assignment allocate. Indices outside [0, n) read as clear and write nothing.

#include "kiv/mem/BitFieldTools.h"
#include "kiv/mem/DynArray.h"

#include <cstdint>

namespace kiv::mem {

class BitFieldSparse {
public:
  using Word = std::uint32_t;
  using Tools = BitFieldTools<Word, 5>;

  // get_next_bit_set_from found nothing within one level, or a summary
  // level has no set group in the range.
  static constexpr std::int32_t NOT_FOUND_IN_LEVEL = Tools::NOT_FOUND;
  static constexpr std::int32_t NOT_FOUND_IN_SUMMARY = -2499;

  struct BfLevel {
    DynArray<Word, 1> _word_arr;
    std::int32_t _nbr_bits = 0;
  };

  BitFieldSparse() { set_nbr_elt(0); }
  explicit BitFieldSparse(std::int32_t nbr_elt) { set_nbr_elt(nbr_elt); }
  BitFieldSparse(const BitFieldSparse &other) = default;
  BitFieldSparse &operator=(const BitFieldSparse &other) = default;

  // Rebuilds the levels for nbr_elt elements (negative: 0), all clear.
  void set_nbr_elt(std::int32_t nbr_elt);
  std::int32_t get_nbr_elt() const { return _level_arr[0]._nbr_bits; }

  void clear();
  void fill();

  bool get_bit(std::int32_t pos) const;
  void fill_bit(std::int32_t pos);
  void clear_bit(std::int32_t pos);
  void set_bit(std::int32_t pos, bool val_flag);

  // The lowest set element in [start, end) (end -1, or past n: n); a negative
  // result when there is none.
  std::int32_t get_next_bit_set_from(std::int32_t start, std::int32_t end) const;

  // Some element is set: reads the whole top level.
  bool is_any_bit_set() const;

  std::int32_t get_nbr_levels() const { return std::int32_t(_level_arr.size()); }

private:
  std::int32_t search(std::int32_t level, std::int32_t start, std::int32_t end) const;
  static std::int32_t compute_nbr_levels(std::int32_t nbr_elt);

  DynArray<BfLevel, 1> _level_arr;
};

} // namespace kiv::mem
