#pragma once

#include "kiv/conc/AioAddMod.h"
#include "kiv/conc/AtomicInt.h"
#include "kiv/conc/AtomicIntOp.h"

#include <cstdint>

namespace kiv::mem {

// Raises "kiv::mem::LockFreeRingFifo::LockFreeRingFifo(): Invalid size." (after
// logging it) unless 1 <= size <= INT32_MAX.
void LockFreeRingFifo_check_size(long size);

// A lock-free ring buffer between exactly one producer thread and one consumer
// thread. The producer writes into the block that use_data_block_write offers
// and then publishes it with validate; the consumer reads the block that
// use_data_block_read offers and then releases it with discard. Neither side
// blocks or allocates. One slot stays empty: a ring of size n holds n - 1.
template <class T>
class LockFreeRingFifo {
public:
  // size: number of slots, 1 to INT32_MAX.
  explicit LockFreeRingFifo(long size) : _size(size) {
    LockFreeRingFifo_check_size(size);
    _buf_ptr = new T[size]();
  }

  virtual ~LockFreeRingFifo() { delete[] _buf_ptr; }
  LockFreeRingFifo(const LockFreeRingFifo &) = delete;
  LockFreeRingFifo &operator=(const LockFreeRingFifo &) = delete;

  bool is_empty() const { return _read_pos == _write_pos; }
  bool is_full() const { return (_write_pos + 1) % _size == _read_pos; }

  std::int32_t get_nbr_free_elt() const {
    return static_cast<std::int32_t>((_read_pos + _size - _write_pos - 1) % _size);
  }

  std::int32_t get_nbr_stored_elt() const {
    return static_cast<std::int32_t>((_write_pos + _size - _read_pos) % _size);
  }

  // Producer: the first free slot; len receives how many free slots follow it
  // without wrapping around.
  T *use_data_block_write(std::int32_t &len) {
    const long write_pos = _write_pos;
    const long read_pos = _read_pos;
    long avail = (read_pos + _size - write_pos - 1) % _size;
    if (read_pos <= write_pos && avail > _size - write_pos) {
      avail = _size - write_pos;
    }
    len = static_cast<std::int32_t>(avail);
    return _buf_ptr + write_pos;
  }

  // Producer: publishes count written slots. False (and nothing published)
  // when fewer slots are free, or count is negative.
  bool validate(std::int32_t count) {
    if (count < 0 || get_nbr_free_elt() < count) {
      return false;
    }
    kiv::conc::AtomicIntOp_exec(_write_pos, kiv::conc::AioAddMod<long>(count, _size));
    return true;
  }

  // Consumer: the first stored slot; len receives how many stored slots follow
  // it without wrapping around.
  T *use_data_block_read(std::int32_t &len) {
    const long write_pos = _write_pos;
    const long read_pos = _read_pos;
    len = static_cast<std::int32_t>(read_pos > write_pos ? _size - read_pos : write_pos - read_pos);
    return _buf_ptr + read_pos;
  }

  // Consumer: releases count read slots. False (and nothing released) when
  // fewer are stored, or count is negative.
  bool discard(std::int32_t count) {
    if (count < 0 || get_nbr_stored_elt() < count) {
      return false;
    }
    kiv::conc::AtomicIntOp_exec(_read_pos, kiv::conc::AioAddMod<long>(count, _size));
    return true;
  }

private:
  T *_buf_ptr = nullptr;
  kiv::conc::AtomicInt<long> _write_pos{0}; // changed by the producer only
  kiv::conc::AtomicInt<long> _read_pos{0};  // changed by the consumer only
  long _size;
};

} // namespace kiv::mem
