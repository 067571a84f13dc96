#pragma once

#include "kiv/mem/Array.h"

#include <cstddef>

namespace kiv::sys {

class MutexImpl;

// A non-recursive lock. A second lock() by the thread that holds it, or an
// unlock() by a thread that does not, is logged and raised as a run-time
// error; the mutex stays as it was and usable. Creating one never allocates.
class Mutex {
public:
  static constexpr std::size_t MAX_IMPL_DATA_SIZE = 64;

  Mutex();
  // The mutex must not be held.
  ~Mutex();
  Mutex(const Mutex &) = delete;
  Mutex &operator=(const Mutex &) = delete;

  // Blocks until the calling thread holds the mutex.
  void lock() const;
  // Releases it; only the holder may.
  void unlock() const;

private:
  MutexImpl &use_impl() const;

  alignas(std::max_align_t) mutable kiv::mem::Array<char, MAX_IMPL_DATA_SIZE> _impl;
};

} // namespace kiv::sys
