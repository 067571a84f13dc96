#pragma once

#include "kiv/conc/PtrTagCodec.h"

#include <atomic>
#include <cstdint>

namespace kiv::conc {

// A pointer and a modification tag that change together in one
// compare-exchange. Whoever changes the pointer adds one to the tag, so a
// compare-exchange based on an earlier reading fails even when the same
// pointer came back meanwhile (the ABA problem). The tag is kept modulo
// 2^PtrTagCodec<T>::tag_bits() (at least 2^16; 2^19 for 8-byte aligned T).
template <class T>
class AtomicPtrIntPair {
public:
  // Both halves, as read together.
  struct Combi {
    T *_ptr = nullptr;
    std::int32_t _val = 0;

    bool operator==(const Combi &other) const = default;
  };

  AtomicPtrIntPair() = default;
  virtual ~AtomicPtrIntPair() = default;
  AtomicPtrIntPair(const AtomicPtrIntPair &) = delete;
  AtomicPtrIntPair &operator=(const AtomicPtrIntPair &) = delete;

  // Only for a pair that no other thread can see yet.
  void set(T *ptr, std::int32_t val) { _data.store(Codec::pack(ptr, val)); }

  // Reads are acquire loads (plain loads on x86); every change is a
  // sequentially consistent compare-exchange, a full barrier.
  T *get_ptr() const { return Codec::unpack_ptr(_data.load(std::memory_order_acquire)); }
  std::int32_t get_val() const { return Codec::unpack_tag(_data.load(std::memory_order_acquire)); }
  Combi get_combi() const { return to_combi(_data.load(std::memory_order_acquire)); }

  // Replaces the pair with (ptr, val) when it equals (cmp_ptr, cmp_val).
  bool cas2(T *ptr, std::int32_t val, T *cmp_ptr, std::int32_t cmp_val) {
    std::uint64_t expected = Codec::pack(cmp_ptr, cmp_val);
    return _data.compare_exchange_strong(expected, Codec::pack(ptr, val));
  }

  // Replaces the pair of dest with val when it equals comparand; returns the
  // pair found (it succeeded when that equals comparand).
  static Combi cas_combi(AtomicPtrIntPair &dest, const Combi &val, const Combi &comparand) {
    std::uint64_t expected = Codec::pack(comparand._ptr, comparand._val);
    dest._data.compare_exchange_strong(expected, Codec::pack(val._ptr, val._val));
    return to_combi(expected);
  }

private:
  using Codec = PtrTagCodec<T>;

  static Combi to_combi(std::uint64_t word) { return Combi{Codec::unpack_ptr(word), Codec::unpack_tag(word)}; }

  std::atomic<std::uint64_t> _data{0};
};

} // namespace kiv::conc
