#pragma once

#include <atomic>
#include <cstdint>

namespace basic {

// Hands the latest value from exactly one writing thread to exactly one
// reading thread; only the newest value counts. Neither side blocks.
//
// Three slots: the writer fills its own slot, then exchanges it with the
// middle slot in one atomic step (marking it fresh); the reader exchanges its
// own slot with a fresh middle one. So a read never meets a slot that a
// write is filling, and no write is lost to a concurrent read. The copies
// are T's assignment: a value of the same shape as the slot's (a bank of the
// same size, say) moves without allocating.
//
// A new buffer holds a pending (default or init) value.
template <class T>
class LockFreeBuffer {
public:
  LockFreeBuffer() = default;
  virtual ~LockFreeBuffer() = default;
  LockFreeBuffer(const LockFreeBuffer &) = delete;
  LockFreeBuffer &operator=(const LockFreeBuffer &) = delete;

  // Writes value into every slot. Before the two threads start.
  void init(const T &value) {
    for (T &slot : _slot_arr) {
      slot = value;
    }
  }

  // Writer.
  void write(const T &value) {
    _slot_arr[_write_idx] = value;
    const std::uint32_t prev = _mid.exchange(_write_idx | FRESH, std::memory_order_acq_rel);
    _write_idx = prev & IDX_MASK;
  }

  // True while a written value waits for the reader. Either side.
  bool is_modified() const { return (_mid.load(std::memory_order_acquire) & FRESH) != 0; }

  // Reader: copies the pending value into dst; false (dst untouched) when
  // none is pending.
  bool read(T &dst) {
    if (!take()) {
      return false;
    }
    dst = _slot_arr[_read_idx];
    return true;
  }

  // Reader: drops the pending value unseen; false when none was pending.
  bool reset_read() { return take(); }

private:
  static constexpr std::uint32_t FRESH = 4;
  static constexpr std::uint32_t IDX_MASK = 3;

  bool take() {
    if ((_mid.load(std::memory_order_acquire) & FRESH) == 0) {
      return false;
    }
    const std::uint32_t prev = _mid.exchange(_read_idx, std::memory_order_acq_rel);
    _read_idx = prev & IDX_MASK;
    return true;
  }

  T _slot_arr[3]{};
  std::uint32_t _write_idx = 0;            // writer only
  std::uint32_t _read_idx = 2;             // reader only
  std::atomic<std::uint32_t> _mid{1 | FRESH}; // the slot between them, and whether it is fresh
};

} // namespace basic
