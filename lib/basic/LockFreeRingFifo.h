#pragma once

#include "kiv/mem/LockFreeRingFifo.h"

#include <cstdint>

namespace basic {

// Bounded queue of small values between exactly one pushing thread and one
// reading thread; a ring of N slots holds N - 1. Neither side blocks or
// allocates after construction.
template <class T>
class LockFreeRingFifo {
public:
  // nbr_slots: 1 to INT32_MAX (raises otherwise).
  explicit LockFreeRingFifo(long nbr_slots) : _ring(nbr_slots) {}
  virtual ~LockFreeRingFifo() = default;
  LockFreeRingFifo(const LockFreeRingFifo &) = delete;
  LockFreeRingFifo &operator=(const LockFreeRingFifo &) = delete;

  // Writer: false when full (the value is dropped, the queue unchanged).
  bool push(const T &value) {
    std::int32_t len = 0;
    T *const dst = _ring.use_data_block_write(len);
    if (len <= 0) {
      return false;
    }
    *dst = value;
    return _ring.validate(1);
  }

  bool is_empty() const { return _ring.is_empty(); }
  bool is_full() const { return _ring.is_full(); }

  // Reader: the oldest element; count receives how many stored elements
  // follow it contiguously (0 when empty).
  T *use_data_block(std::int32_t &count) { return _ring.use_data_block_read(count); }
  // Reader: releases k elements; nothing when fewer are stored.
  void discard(std::int32_t k) { _ring.discard(k); }

private:
  kiv::mem::LockFreeRingFifo<T> _ring;
};

} // namespace basic
