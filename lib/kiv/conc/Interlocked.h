#pragma once

#include <cstdint>

namespace kiv::conc {

// Atomic exchange and compare-exchange on plain words. Each operation is
// lock-free, a full barrier, and returns the value the word held before.
// In a compare-exchange the new value comes before the expected one; it
// succeeded when the returned value equals the expected one.
class Interlocked {
public:
  static_assert(__atomic_always_lock_free(sizeof(int64_t), 0), "8-byte words must be lock-free");

  static int32_t exchange_int32(volatile int32_t &word, int32_t val) {
    return __atomic_exchange_n(&word, val, __ATOMIC_SEQ_CST);
  }

  static int32_t compare_exchange_int32(volatile int32_t &word, int32_t val, int32_t expected) {
    __atomic_compare_exchange_n(&word, &expected, val, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
  }

  static int64_t exchange_int64(volatile int64_t &word, int64_t val) {
    return __atomic_exchange_n(&word, val, __ATOMIC_SEQ_CST);
  }

  static int64_t compare_exchange_int64(volatile int64_t &word, int64_t val, int64_t expected) {
    __atomic_compare_exchange_n(&word, &expected, val, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
  }

  static void *exchange_ptr(void *volatile &word, void *val) {
    return __atomic_exchange_n(&word, val, __ATOMIC_SEQ_CST);
  }

  static void *compare_exchange_ptr(void *volatile &word, void *val, void *expected) {
    __atomic_compare_exchange_n(&word, &expected, val, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
  }
};

} // namespace kiv::conc
