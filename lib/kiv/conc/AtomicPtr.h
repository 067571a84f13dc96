#pragma once

#include <atomic>

namespace kiv::conc {

// A pointer shared between threads. Reads are loads, writes are exchanges;
// every operation is sequentially consistent.
template <class T>
class AtomicPtr {
public:
  AtomicPtr(T *ptr = nullptr) : _ptr(ptr) {}
  AtomicPtr(const AtomicPtr &) = delete;
  AtomicPtr &operator=(const AtomicPtr &) = delete;

  operator T *() const { return _ptr.load(); }
  T *read_ptr() const { return _ptr.load(); }

  AtomicPtr &operator=(T *ptr) {
    _ptr.exchange(ptr);
    return *this;
  }

  // Stores ptr and returns the former pointer.
  T *swap(T *ptr) { return _ptr.exchange(ptr); }

  // Stores ptr only when the pointer equals comparand; returns the former
  // pointer (it succeeded when that equals comparand).
  T *cas(T *ptr, T *comparand) {
    _ptr.compare_exchange_strong(comparand, ptr);
    return comparand;
  }

  bool operator==(T *ptr) const { return read_ptr() == ptr; }
  bool operator!=(T *ptr) const { return read_ptr() != ptr; }

private:
  std::atomic<T *> _ptr;
};

} // namespace kiv::conc
