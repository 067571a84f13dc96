#pragma once

// Counts calls of the global operator new (every form, aligned included).
// A test program whose sources include this header is linked with
// kiv_test_alloc, which replaces the global operator new and
// delete of that whole test program with plain malloc-based ones; they count
// only while a counter is alive, so the rest of the program is unaffected.

#include <cstddef>

namespace kiv::test {

class AllocCounter {
public:
  enum class Scope {
    PROCESS, // allocations of every thread
    THREAD,  // allocations of the thread that made the counter
  };

  explicit AllocCounter(Scope scope = Scope::PROCESS);
  ~AllocCounter();
  AllocCounter(const AllocCounter &) = delete;
  AllocCounter &operator=(const AllocCounter &) = delete;

  // Allocations so far.
  long count() const;
  // Bytes of the largest single allocation so far (0 when none).
  std::size_t largest() const;
  // Stops counting and returns the count.
  long stop();

private:
  Scope _scope;
  bool _running = true;
};

} // namespace kiv::test
