#pragma once

#include <cstddef>

namespace kiv::sys::test {

// Counts the global operator new calls of the calling thread while alive.
class AllocCounter {
public:
  AllocCounter();
  ~AllocCounter();
  AllocCounter(const AllocCounter &) = delete;
  AllocCounter &operator=(const AllocCounter &) = delete;

  std::size_t count() const;
};

} // namespace kiv::sys::test
