#include "kiv/math/RndGenMT19937.h"

namespace kiv::math {

namespace {

constexpr uint32_t MATRIX_A = 0x9908B0DFu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;

constexpr uint32_t twist(uint32_t upper_word, uint32_t lower_word, uint32_t far_word) {
  const uint32_t y = (upper_word & UPPER_MASK) | (lower_word & LOWER_MASK);
  return far_word ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
}

} // namespace

void RndGenMT19937::init(unsigned long seed) {
  _mt[0] = static_cast<uint32_t>(seed);
  for (int i = 1; i < N; ++i) {
    const uint32_t prev = _mt[i - 1];
    _mt[i] = 1812433253u * (prev ^ (prev >> 30)) + static_cast<uint32_t>(i);
  }
  _mti = N;
}

void RndGenMT19937::init(const unsigned long keys[], int count) {
  // An empty key list would make the reference read a key that is not there.
  const bool empty_flag = (keys == nullptr || count <= 0);
  const int key_len = empty_flag ? 1 : count;

  init(19650218ul);
  int i = 1;
  int j = 0;
  for (int k = (N > key_len) ? N : key_len; k > 0; --k) {
    const uint32_t prev = _mt[i - 1];
    const uint32_t key = empty_flag ? 0u : static_cast<uint32_t>(keys[j]);
    _mt[i] = (_mt[i] ^ ((prev ^ (prev >> 30)) * 1664525u)) + key + static_cast<uint32_t>(j);
    ++i;
    ++j;
    if (i >= N) {
      _mt[0] = _mt[N - 1];
      i = 1;
    }
    if (j >= key_len) {
      j = 0;
    }
  }
  for (int k = N - 1; k > 0; --k) {
    const uint32_t prev = _mt[i - 1];
    _mt[i] = (_mt[i] ^ ((prev ^ (prev >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
    ++i;
    if (i >= N) {
      _mt[0] = _mt[N - 1];
      i = 1;
    }
  }
  // The most significant bit set: the state is never all zeros.
  _mt[0] = 0x80000000u;
}

void RndGenMT19937::generate() {
  int k = 0;
  for (; k < N - M; ++k) {
    _mt[k] = twist(_mt[k], _mt[k + 1], _mt[k + M]);
  }
  for (; k < N - 1; ++k) {
    _mt[k] = twist(_mt[k], _mt[k + 1], _mt[k + (M - N)]);
  }
  _mt[N - 1] = twist(_mt[N - 1], _mt[0], _mt[M - 1]);
  _mti = 0;
}

uint32_t RndGenMT19937::gen_int32() {
  if (_mti >= N) {
    if (_mti == N + 1) {
      init(5489ul);
    }
    generate();
  }
  uint32_t y = _mt[_mti++];
  y ^= (y >> 11);
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= (y >> 18);
  return y;
}

} // namespace kiv::math
