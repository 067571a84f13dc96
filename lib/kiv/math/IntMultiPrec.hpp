#pragma once

// Template definitions of IntMultiPrec; included by IntMultiPrec.h only.

#include <bit>

namespace kiv::math {

template <int N>
void IntMultiPrec<N>::set(int64_t val) {
  const bool neg_flag = (val < 0);
  const uint64_t mag = neg_flag ? (~uint64_t(val) + 1) : uint64_t(val);
  set(mag, neg_flag);
}

template <int N>
void IntMultiPrec<N>::set(uint64_t mag, bool neg_flag) {
  _neg_flag = neg_flag;
  set_val(mag, 0);
}

template <int N>
void IntMultiPrec<N>::set_val(uint64_t val, int pos) {
  clear_and_keep_sign();
  if (val == 0) {
    return;
  }
  if (pos < 0) {
    if (pos <= -64) {
      return;
    }
    val >>= -pos;
    pos = 0;
  }
  int idx = pos / BITS_PER_WORD;
  const int bit = pos % BITS_PER_WORD;
  if (idx >= N) {
    return;
  }
  // Low part of the first word, then 28 bits per word.
  _word_arr[idx] = uint32_t((val << bit) & WORD_MASK);
  val >>= (BITS_PER_WORD - bit);
  for (++idx; idx < N && val != 0; ++idx) {
    _word_arr[idx] = uint32_t(val & WORD_MASK);
    val >>= BITS_PER_WORD;
  }
}

template <int N>
uint64_t IntMultiPrec<N>::get_val_abs_part(int pos) const {
  uint64_t result = 0;
  for (int idx = 0; idx < N; ++idx) {
    const uint64_t word = _word_arr[idx] & WORD_MASK;
    const int ofs = idx * BITS_PER_WORD - pos; // where the word's bit 0 lands
    if (word == 0 || ofs >= 64 || ofs <= -BITS_PER_WORD) {
      continue;
    }
    result |= (ofs >= 0) ? (word << ofs) : (word >> -ofs);
  }
  return result;
}

template <int N>
int IntMultiPrec<N>::find_highest_bit_set() const {
  for (int idx = N - 1; idx >= 0; --idx) {
    if (_word_arr[idx] != 0) {
      return idx * BITS_PER_WORD + int(std::bit_width(_word_arr[idx])) - 1;
    }
  }
  return -1;
}

template <int N>
bool IntMultiPrec<N>::is_null() const {
  for (int idx = 0; idx < N; ++idx) {
    if (_word_arr[idx] != 0) {
      return false;
    }
  }
  return true;
}

template <int N>
void IntMultiPrec<N>::clear() {
  clear_and_keep_sign();
  _neg_flag = false;
}

template <int N>
void IntMultiPrec<N>::clear_and_keep_sign() {
  for (int idx = 0; idx < N; ++idx) {
    _word_arr[idx] = 0;
  }
}

template <int N>
bool IntMultiPrec<N>::get_bit(int pos) const {
  if (pos < 0 || pos >= NBR_BITS) {
    return false;
  }
  return ((_word_arr[pos / BITS_PER_WORD] >> (pos % BITS_PER_WORD)) & 1u) != 0;
}

template <int N>
void IntMultiPrec<N>::set_bit(int pos) {
  if (pos >= 0 && pos < NBR_BITS) {
    _word_arr[pos / BITS_PER_WORD] |= uint32_t(1) << (pos % BITS_PER_WORD);
  }
}

template <int N>
void IntMultiPrec<N>::set_val_bits(int pos, int nbr, uint32_t val) {
  clr_bits(pos, nbr);
  for (int i = 0; i < nbr && i < 32; ++i) {
    if (((val >> i) & 1u) != 0) {
      set_bit(pos + i);
    }
  }
}

template <int N>
void IntMultiPrec<N>::clr_bits(int pos, int nbr) {
  int end = pos + nbr;
  if (pos < 0) {
    pos = 0;
  }
  if (end > NBR_BITS) {
    end = NBR_BITS;
  }
  while (pos < end) {
    const int idx = pos / BITS_PER_WORD;
    const int bit = pos % BITS_PER_WORD;
    const int cnt = (end - pos < BITS_PER_WORD - bit) ? end - pos : BITS_PER_WORD - bit;
    const uint32_t mask = ((cnt >= 32) ? ~uint32_t(0) : ((uint32_t(1) << cnt) - 1)) << bit;
    _word_arr[idx] &= ~mask;
    pos += cnt;
  }
}

template <int N>
void IntMultiPrec<N>::shift_left(int nbr) {
  if (nbr <= 0) {
    if (nbr < 0) {
      shift_right(-nbr);
    }
    return;
  }
  if (nbr >= NBR_BITS) {
    clear_and_keep_sign();
    return;
  }
  const int word_shift = nbr / BITS_PER_WORD;
  const int bit_shift = nbr % BITS_PER_WORD;
  for (int idx = N - 1; idx >= 0; --idx) {
    const int src = idx - word_shift;
    uint32_t val = 0;
    if (src >= 0) {
      val = (_word_arr[src] << bit_shift) & WORD_MASK;
      if (bit_shift != 0 && src >= 1) {
        val |= (_word_arr[src - 1] & WORD_MASK) >> (BITS_PER_WORD - bit_shift);
      }
    }
    _word_arr[idx] = val;
  }
}

template <int N>
void IntMultiPrec<N>::shift_right(int nbr, bool round_flag) {
  if (nbr <= 0) {
    if (nbr < 0) {
      shift_left(-nbr);
    }
    return;
  }
  // The top word may use its carry room (after an addition); give it a word of its own.
  uint32_t ext_arr[N + 1];
  for (int idx = 0; idx < N; ++idx) {
    ext_arr[idx] = _word_arr[idx];
  }
  ext_arr[N] = ext_arr[N - 1] >> BITS_PER_WORD;
  ext_arr[N - 1] &= WORD_MASK;
  const int ext_bits = (N + 1) * BITS_PER_WORD;
  bool round_up = false;
  if (round_flag && nbr - 1 < ext_bits) {
    round_up = ((ext_arr[(nbr - 1) / BITS_PER_WORD] >> ((nbr - 1) % BITS_PER_WORD)) & 1u) != 0;
  }
  const int word_shift = nbr / BITS_PER_WORD;
  const int bit_shift = nbr % BITS_PER_WORD;
  for (int idx = 0; idx < N; ++idx) {
    const int src = idx + word_shift;
    uint32_t val = 0;
    if (src <= N) {
      val = ext_arr[src] >> bit_shift;
      if (bit_shift != 0 && src + 1 <= N) {
        val |= (ext_arr[src + 1] << (BITS_PER_WORD - bit_shift)) & WORD_MASK;
      }
    }
    _word_arr[idx] = val;
  }
  if (word_shift == 0 && bit_shift != 0) {
    // What the extra word still holds goes back into the top word's carry room.
    _word_arr[N - 1] |= (ext_arr[N] >> bit_shift) << BITS_PER_WORD;
  }
  if (round_up) {
    ++_word_arr[0];
    propagate_carry();
  }
}

template <int N>
void IntMultiPrec<N>::shift(int nbr) {
  if (nbr >= 0) {
    shift_left(nbr);
  } else {
    shift_right(-nbr);
  }
}

template <int N>
void IntMultiPrec<N>::shift_left_words_nocheck(int nbr_words) {
  if (nbr_words <= 0) {
    return;
  }
  for (int idx = N - 1; idx >= 0; --idx) {
    _word_arr[idx] = (idx >= nbr_words) ? _word_arr[idx - nbr_words] : 0;
  }
}

template <int N>
void IntMultiPrec<N>::add_mag(const IntMultiPrec &other) {
  uint32_t carry = 0;
  for (int idx = 0; idx < N; ++idx) {
    const uint32_t sum = _word_arr[idx] + other._word_arr[idx] + carry;
    if (idx < N - 1) {
      _word_arr[idx] = sum & WORD_MASK;
      carry = sum >> BITS_PER_WORD;
    } else {
      _word_arr[idx] = sum;
    }
  }
}

template <int N>
void IntMultiPrec<N>::sub_mag(const IntMultiPrec &other) {
  int32_t borrow = 0;
  for (int idx = 0; idx < N; ++idx) {
    int32_t diff = int32_t(_word_arr[idx]) - int32_t(other._word_arr[idx]) - borrow;
    borrow = 0;
    if (diff < 0) {
      diff += int32_t(1) << BITS_PER_WORD;
      borrow = 1;
    }
    _word_arr[idx] = uint32_t(diff);
  }
}

template <int N>
void IntMultiPrec<N>::sub_mag_inv(const IntMultiPrec &other) {
  IntMultiPrec tmp = other;
  tmp.sub_mag(*this);
  for (int idx = 0; idx < N; ++idx) {
    _word_arr[idx] = tmp._word_arr[idx];
  }
}

template <int N>
template <int M>
void IntMultiPrec<N>::mul_mag(IntMultiPrec<M> &res, const IntMultiPrec &other) const {
  static_assert(M >= 2 * N, "the product needs twice the words");
  // Small factors (a base, a digit) have a single non-zero word: run the
  // outer loop over the operand with fewer non-zero words and skip those.
  int nbr_this = 0;
  int nbr_other = 0;
  for (int idx = 0; idx < N; ++idx) {
    nbr_this += (_word_arr[idx] != 0) ? 1 : 0;
    nbr_other += (other._word_arr[idx] != 0) ? 1 : 0;
  }
  const uint32_t *outer = _word_arr;
  const uint32_t *inner = other._word_arr;
  if (nbr_other < nbr_this) {
    outer = other._word_arr;
    inner = _word_arr;
  }
  uint64_t col_arr[2 * N] = {};
  for (int i = 0; i < N; ++i) {
    const uint64_t a = outer[i];
    if (a == 0) {
      continue;
    }
    for (int j = 0; j < N; ++j) {
      col_arr[i + j] += a * inner[j];
    }
  }
  uint64_t carry = 0;
  res.clear();
  for (int idx = 0; idx < 2 * N; ++idx) {
    const uint64_t val = col_arr[idx] + carry;
    res._word_arr[idx] = uint32_t(val & WORD_MASK);
    carry = val >> BITS_PER_WORD;
  }
  res._neg_flag = (_neg_flag != other._neg_flag);
}

template <int N>
template <int M>
int IntMultiPrec<N>::mul_normalise(const IntMultiPrec<M> &prod) {
  _neg_flag = prod._neg_flag;
  int top = M - 1;
  while (top >= 0 && prod._word_arr[top] == 0) {
    --top;
  }
  if (top < 0) {
    clear_and_keep_sign();
    return 0;
  }
  int low = top - N + 1;
  if (low < 0) {
    low = 0;
  }
  for (int idx = 0; idx < N; ++idx) {
    _word_arr[idx] = (low + idx < M) ? prod._word_arr[low + idx] : 0;
  }
  if (low > 0 && (prod._word_arr[low - 1] >> (BITS_PER_WORD - 1)) != 0) {
    ++_word_arr[0];
    propagate_carry();
    if ((_word_arr[N - 1] >> BITS_PER_WORD) != 0) {
      shift_right(BITS_PER_WORD, true);
      ++low;
    }
  }
  return low;
}

template <int N>
int IntMultiPrec<N>::mul_high(const IntMultiPrec &a, const IntMultiPrec &b) {
  IntMultiPrec<2 * N> prod;
  a.mul_mag(prod, b);
  return mul_normalise(prod);
}

template <int N>
void IntMultiPrec<N>::add(const IntMultiPrec &other) {
  if (_neg_flag == other._neg_flag) {
    add_mag(other);
  } else if (comp_magnitude(other) >= 0) {
    sub_mag(other);
  } else {
    sub_mag_inv(other);
    _neg_flag = other._neg_flag;
  }
}

template <int N>
void IntMultiPrec<N>::sub(const IntMultiPrec &other) {
  IntMultiPrec tmp = other;
  tmp.neg();
  add(tmp);
}

template <int N>
void IntMultiPrec<N>::round_to(int nbr_bits) {
  const int high = find_highest_bit_set();
  const int drop = high + 1 - nbr_bits;
  if (high < 0 || drop <= 0) {
    return;
  }
  const bool round_up = get_bit(drop - 1);
  clr_bits(0, drop);
  if (round_up) {
    if (drop < NBR_BITS) {
      _word_arr[drop / BITS_PER_WORD] += uint32_t(1) << (drop % BITS_PER_WORD);
      propagate_carry();
    }
  }
}

template <int N>
void IntMultiPrec<N>::propagate_carry() {
  uint32_t carry = 0;
  for (int idx = 0; idx < N - 1; ++idx) {
    const uint32_t val = _word_arr[idx] + carry;
    _word_arr[idx] = val & WORD_MASK;
    carry = val >> BITS_PER_WORD;
  }
  _word_arr[N - 1] += carry;
}

template <int N>
void IntMultiPrec<N>::copy_and_propagate_carry(const IntMultiPrec &other) {
  *this = other;
  propagate_carry();
}

template <int N>
bool IntMultiPrec<N>::simulate_carry() const {
  uint32_t carry = 0;
  for (int idx = 0; idx < N - 1; ++idx) {
    carry = (_word_arr[idx] + carry) >> BITS_PER_WORD;
  }
  return ((_word_arr[N - 1] + carry) >> BITS_PER_WORD) != 0;
}

template <int N>
bool IntMultiPrec<N>::comp_eq(const IntMultiPrec &other) const {
  if (comp_magnitude(other) != 0) {
    return false;
  }
  return _neg_flag == other._neg_flag || is_null();
}

template <int N>
int IntMultiPrec<N>::comp_magnitude(const IntMultiPrec &other) const {
  for (int idx = N - 1; idx >= 0; --idx) {
    if (_word_arr[idx] != other._word_arr[idx]) {
      return (_word_arr[idx] < other._word_arr[idx]) ? -1 : 1;
    }
  }
  return 0;
}

template <int N>
int IntMultiPrec<N>::find_size_words() const {
  for (int idx = N - 1; idx >= 0; --idx) {
    if (_word_arr[idx] != 0) {
      return idx + 1;
    }
  }
  return 0;
}

template <int N>
bool IntMultiPrec<N>::is_headroom_empty() const {
  for (int idx = 0; idx < N; ++idx) {
    if ((_word_arr[idx] & ~WORD_MASK) != 0) {
      return false;
    }
  }
  return true;
}

} // namespace kiv::math
