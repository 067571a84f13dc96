#include "kiv/mem/BitFieldSparse.h"

#include <algorithm>
#include <bit>

namespace kiv::mem {

void BitFieldSparse::set_nbr_elt(std::int32_t nbr_elt) {
  nbr_elt = std::max(nbr_elt, std::int32_t(0));
  const std::int32_t nbr_levels = compute_nbr_levels(nbr_elt);
  DynArray<BfLevel, 1> level_arr(nbr_levels);
  std::int32_t nbr_bits = nbr_elt;
  for (std::int32_t level = 0; level < nbr_levels; ++level) {
    BfLevel &lvl = level_arr[level];
    lvl._nbr_bits = nbr_bits;
    const std::int32_t nbr_words = nbr_bits > 0 ? Tools::calculate_nbr_groups(nbr_bits) : 0;
    lvl._word_arr.resize_loss(nbr_words);
    nbr_bits = nbr_words;
  }
  _level_arr.swap(level_arr);
  clear();
}

void BitFieldSparse::clear() {
  for (std::ptrdiff_t level = 0; level < _level_arr.size(); ++level) {
    DynArray<Word, 1> &word_arr = _level_arr[level]._word_arr;
    std::fill_n(word_arr.data(), word_arr.size(), Word(0));
  }
}

void BitFieldSparse::fill() {
  for (std::ptrdiff_t level = 0; level < _level_arr.size(); ++level) {
    BfLevel &lvl = _level_arr[level];
    Tools::activate_range(lvl._word_arr.data(), 0, lvl._nbr_bits);
  }
}

bool BitFieldSparse::get_bit(std::int32_t pos) const {
  if (pos < 0 || pos >= get_nbr_elt()) {
    return false;
  }
  return Tools::get_bit(_level_arr[0]._word_arr.data(), pos);
}

void BitFieldSparse::fill_bit(std::int32_t pos) {
  if (pos < 0 || pos >= get_nbr_elt()) {
    return;
  }
  for (std::ptrdiff_t level = 0; level < _level_arr.size(); ++level) {
    const Tools::GroupMask gm = Tools::calculate_group_and_mask(pos);
    Word &word = _level_arr[level]._word_arr[gm.group];
    const bool was_zero = (word == 0);
    word |= gm.mask;
    if (!was_zero) {
      break; // the levels above mark this word already
    }
    pos = gm.group;
  }
}

void BitFieldSparse::clear_bit(std::int32_t pos) {
  if (pos < 0 || pos >= get_nbr_elt()) {
    return;
  }
  for (std::ptrdiff_t level = 0; level < _level_arr.size(); ++level) {
    const Tools::GroupMask gm = Tools::calculate_group_and_mask(pos);
    Word &word = _level_arr[level]._word_arr[gm.group];
    word &= Word(~gm.mask);
    if (word != 0) {
      break;
    }
    pos = gm.group;
  }
}

void BitFieldSparse::set_bit(std::int32_t pos, bool val_flag) {
  if (val_flag) {
    fill_bit(pos);
  } else {
    clear_bit(pos);
  }
}

std::int32_t BitFieldSparse::get_next_bit_set_from(std::int32_t start, std::int32_t end) const {
  const std::int32_t nbr_elt = get_nbr_elt();
  if (end < 0 || end > nbr_elt) {
    end = nbr_elt;
  }
  start = std::max(start, std::int32_t(0));
  if (start >= end) {
    return NOT_FOUND_IN_LEVEL;
  }
  return search(0, start, end);
}

bool BitFieldSparse::is_any_bit_set() const {
  const BfLevel &top = _level_arr[_level_arr.size() - 1];
  const Word *const words = top._word_arr.data();
  return std::any_of(words, words + top._word_arr.size(), [](Word word) { return word != 0; });
}

std::int32_t BitFieldSparse::search(std::int32_t level, std::int32_t start, std::int32_t end) const {
  const Word *const words = _level_arr[level]._word_arr.data();
  if (level + 1 < _level_arr.size()) {
    const std::int32_t group_start = (start + Tools::BITS_PER_GROUP - 1) & ~(Tools::BITS_PER_GROUP - 1);
    if (start < group_start) {
      const std::int32_t res = Tools::get_next_bit_set_from(words, start, std::min(group_start, end));
      if (res >= 0 || group_start >= end) {
        return res;
      }
      start = group_start;
    }
    const std::int32_t group = search(level + 1, start / Tools::BITS_PER_GROUP, (end - 1) / Tools::BITS_PER_GROUP + 1);
    if (group < 0) {
      return NOT_FOUND_IN_SUMMARY;
    }
    start = group * Tools::BITS_PER_GROUP;
  }
  return Tools::get_next_bit_set_from(words, start, end);
}

// max(1, (floor(log2 n) - 1) / 5), the division truncating towards zero.
std::int32_t BitFieldSparse::compute_nbr_levels(std::int32_t nbr_elt) {
  const std::int32_t log2 = nbr_elt > 0 ? std::int32_t(std::bit_width(std::uint32_t(nbr_elt))) - 1 : 0;
  return std::max(std::int32_t(1), (log2 - 1) / 5);
}

} // namespace kiv::mem
