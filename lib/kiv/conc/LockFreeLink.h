#pragma once

#include "kiv/conc/PtrTagCodec.h"

#include <atomic>
#include <cstdint>

namespace kiv::conc {

// The link of a lock-free cell: used like an AtomicPtr, but every change also
// advances a hidden tag. A queue that links a new cell behind the cell it saw
// last at the tail compares pointer and tag, so the link fails when that cell
// left the queue and came back meanwhile (taken from the queue, returned to a
// pool, taken again), instead of hanging the new cell behind a cell that is
// no longer there.
template <class C>
class LockFreeLink {
public:
  // Pointer and tag, as read together.
  struct Combi {
    C *_ptr = nullptr;
    std::int32_t _val = 0;
  };

  LockFreeLink() = default;
  LockFreeLink(const LockFreeLink &) = delete;
  LockFreeLink &operator=(const LockFreeLink &) = delete;

  // Reads are acquire loads (plain loads on x86): what was written into a cell
  // before it was linked is seen through the link. Every change is a
  // sequentially consistent exchange or compare-exchange.
  operator C *() const { return read_ptr(); }
  C *read_ptr() const { return Codec::unpack_ptr(_word.load(std::memory_order_acquire)); }
  Combi read_combi() const {
    const std::uint64_t word = _word.load(std::memory_order_acquire);
    return Combi{Codec::unpack_ptr(word), Codec::unpack_tag(word)};
  }

  LockFreeLink &operator=(C *ptr) {
    swap(ptr);
    return *this;
  }

  // Stores ptr and returns the former pointer.
  C *swap(C *ptr) {
    std::uint64_t word = _word.load(std::memory_order_acquire);
    while (!_word.compare_exchange_weak(word, Codec::pack(ptr, Codec::unpack_tag(word) + 1))) {
    }
    return Codec::unpack_ptr(word);
  }

  // Stores ptr only when the pointer equals comparand, whatever the tag;
  // returns the former pointer.
  C *cas(C *ptr, C *comparand) {
    std::uint64_t word = _word.load(std::memory_order_acquire);
    while (Codec::unpack_ptr(word) == comparand) {
      if (_word.compare_exchange_weak(word, Codec::pack(ptr, Codec::unpack_tag(word) + 1))) {
        return comparand;
      }
    }
    return Codec::unpack_ptr(word);
  }

  // Stores ptr only when pointer and tag are still those of comparand.
  bool cas_combi(C *ptr, const Combi &comparand) {
    std::uint64_t expected = Codec::pack(comparand._ptr, comparand._val);
    return _word.compare_exchange_strong(expected, Codec::pack(ptr, comparand._val + 1));
  }

  bool operator==(C *ptr) const { return read_ptr() == ptr; }
  bool operator!=(C *ptr) const { return read_ptr() != ptr; }

private:
  using Codec = PtrTagCodec<C>;

  std::atomic<std::uint64_t> _word{0};
};

} // namespace kiv::conc
