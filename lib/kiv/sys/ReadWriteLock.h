#pragma once

#include "kiv/mem/Array.h"

#include <cstddef>
#include <cstdint>

namespace kiv::sys {

class ReadWriteLockImpl;

// Many readers or one writer; a writer that has announced itself keeps new
// readers out until the last announced writer is done. A thread holding the
// read lock must not ask for the write lock. Creating one never allocates.
class ReadWriteLock {
public:
  static constexpr std::size_t MAX_IMPL_DATA_SIZE = 192;

  ReadWriteLock();
  ~ReadWriteLock();
  ReadWriteLock(const ReadWriteLock &) = delete;
  ReadWriteLock &operator=(const ReadWriteLock &) = delete;

  void lock_read() const;
  void unlock_read() const;
  void lock_write() const;
  void unlock_write() const;

private:
  friend struct ReadWriteLockTestAccess;

  ReadWriteLockImpl &use_impl() const;
  // Writers that hold or wait for the write lock.
  int32_t count_writers() const;

  alignas(std::max_align_t) mutable kiv::mem::Array<char, MAX_IMPL_DATA_SIZE> _impl;
};

} // namespace kiv::sys
