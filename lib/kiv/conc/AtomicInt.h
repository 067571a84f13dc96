#pragma once

#include <atomic>
#include <type_traits>

namespace kiv::conc {

template <class T, class OP>
class AtomicIntOp;

// An integer (int, unsigned int, long or bool) shared between threads. Reads
// are loads, writes are exchanges; every operation is sequentially consistent
// but store_release. Read-modify-write operations go through AtomicIntOp.
template <class T>
class AtomicInt {
  static_assert(std::is_integral_v<T>, "AtomicInt holds an integer or a bool");

public:
  AtomicInt(T val = T()) : _val(val) {}
  AtomicInt(const AtomicInt &) = delete;
  AtomicInt &operator=(const AtomicInt &) = delete;

  operator T() const { return _val.load(); }

  AtomicInt &operator=(T val) {
    _val.exchange(val);
    return *this;
  }

  // A release store, without the exchange's full barrier (a plain move on
  // x86): for a value no other thread changes meanwhile, published to the
  // readers by a later synchronisation.
  void store_release(T val) { _val.store(val, std::memory_order_release); }

  // Stores val and returns the former value.
  T swap(T val) { return _val.exchange(val); }

  // Stores val only when the value equals comparand; returns the former value
  // (it succeeded when that equals comparand).
  T cas(T val, T comparand) {
    _val.compare_exchange_strong(comparand, val);
    return comparand;
  }

private:
  template <class, class>
  friend class AtomicIntOp;

  // Wraps around; one locked add where the processor has it.
  T fetch_add(T val) { return _val.fetch_add(val); }

  std::atomic<T> _val;
};

} // namespace kiv::conc
