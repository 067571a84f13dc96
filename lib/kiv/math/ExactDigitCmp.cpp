#include "kiv/math/ExactDigitCmp.h"

#include <bit>

namespace kiv::math {

void ExactDigitCmp::Big::set(uint64_t val) {
  _word_arr[0] = uint32_t(val);
  _word_arr[1] = uint32_t(val >> 32);
  _size = (_word_arr[1] != 0) ? 2 : ((_word_arr[0] != 0) ? 1 : 0);
}

bool ExactDigitCmp::Big::mul_small(uint32_t factor) {
  uint64_t carry = 0;
  for (int idx = 0; idx < _size; ++idx) {
    const uint64_t val = uint64_t(_word_arr[idx]) * factor + carry;
    _word_arr[idx] = uint32_t(val);
    carry = val >> 32;
  }
  if (carry != 0) {
    if (_size >= NBR_WORDS) {
      return false;
    }
    _word_arr[_size++] = uint32_t(carry);
  }
  return true;
}

bool ExactDigitCmp::Big::shift_left(int nbr) {
  if (_size == 0 || nbr <= 0) {
    return true;
  }
  const int word_shift = nbr / 32;
  const int bit_shift = nbr % 32;
  const int top_bits = int(std::bit_width(_word_arr[_size - 1]));
  const int new_size = _size + word_shift + ((top_bits + bit_shift > 32) ? 1 : 0);
  if (new_size > NBR_WORDS) {
    return false;
  }
  for (int idx = new_size - 1; idx >= 0; --idx) {
    const int src = idx - word_shift;
    uint32_t val = 0;
    if (src >= 0 && src < _size) {
      val = _word_arr[src] << bit_shift;
    }
    if (bit_shift != 0 && src - 1 >= 0 && src - 1 < _size) {
      val |= _word_arr[src - 1] >> (32 - bit_shift);
    }
    _word_arr[idx] = val;
  }
  _size = new_size;
  return true;
}

int ExactDigitCmp::Big::comp(const Big &other) const {
  if (_size != other._size) {
    return (_size < other._size) ? -1 : 1;
  }
  for (int idx = _size - 1; idx >= 0; --idx) {
    if (_word_arr[idx] != other._word_arr[idx]) {
      return (_word_arr[idx] < other._word_arr[idx]) ? -1 : 1;
    }
  }
  return 0;
}

void ExactDigitCmp::Big::sub(const Big &other) {
  uint64_t borrow = 0;
  for (int idx = 0; idx < _size; ++idx) {
    const uint64_t rhs = uint64_t((idx < other._size) ? other._word_arr[idx] : 0) + borrow;
    const uint64_t lhs = _word_arr[idx];
    _word_arr[idx] = uint32_t(lhs - rhs);
    borrow = (lhs < rhs) ? 1 : 0;
  }
  while (_size > 0 && _word_arr[_size - 1] == 0) {
    --_size;
  }
}

bool ExactDigitCmp::prepare(Big &num, Big &den, int base, int64_t pos, uint64_t mant, int exp2) {
  if (base < 2 || base > 36 || mant == 0) {
    return false;
  }
  // Rough size check first so that absurd exponents cost nothing.
  const int64_t bits_per_digit = std::bit_width(unsigned(base));
  const int64_t num_bits = 64 + ((exp2 > 0) ? exp2 : 0) + ((pos < 0) ? -pos : 0) * bits_per_digit;
  const int64_t den_bits = ((exp2 < 0) ? -int64_t(exp2) : 0) + ((pos > 0) ? pos : 0) * bits_per_digit;
  const int64_t room = int64_t(Big::NBR_WORDS) * 32 - 16;
  if (num_bits > room || den_bits > room) {
    return false;
  }
  num.set(mant);
  den.set(1);
  bool ok = num.shift_left((exp2 > 0) ? exp2 : 0) && den.shift_left((exp2 < 0) ? -exp2 : 0);
  for (int64_t i = 0; ok && i < pos; ++i) {
    ok = den.mul_small(uint32_t(base));
  }
  for (int64_t i = 0; ok && i < -pos; ++i) {
    ok = num.mul_small(uint32_t(base));
  }
  return ok;
}

int ExactDigitCmp::next_digit(Big &num, const Big &den, int base) {
  num.mul_small(uint32_t(base)); // room was checked by prepare
  int quot = 0;
  while (num.comp(den) >= 0) {
    num.sub(den);
    ++quot;
  }
  return quot;
}

namespace {

// Digits of an integer, most significant first.
class IntDigitSrc {
public:
  IntDigitSrc(uint64_t val, int base) {
    do {
      _digit_arr[_nbr++] = int(val % unsigned(base));
      val /= unsigned(base);
    } while (val != 0);
    _pos = _nbr;
  }
  int next() { return (_pos > 0) ? _digit_arr[--_pos] : -1; }
  int count() const { return _nbr; }

private:
  int _digit_arr[64] = {};
  int _nbr = 0;
  int _pos = 0;
};

} // namespace

int ExactDigitCmp::compare_int(uint64_t val, int base, int exp, uint64_t mant, int exp2) {
  if (base < 2 || base > 36) {
    return Res_UNDECIDED;
  }
  if (val == 0) {
    return (mant == 0) ? 0 : -1;
  }
  IntDigitSrc src(val, base);
  return compare(src, base, int64_t(exp) + src.count(), mant, exp2);
}

} // namespace kiv::math
