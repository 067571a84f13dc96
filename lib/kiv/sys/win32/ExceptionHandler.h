#pragma once

#include <atomic>
#include <cstdint>

namespace kiv::sys::win32 {

// What the platform reports about a fault (its record and the processor
// context); only the crash handler knows its content.
struct ExceptionPointers;

// The process-wide hook through which faults caught around window procedures
// reach the crash handler.
class ExceptionHandler {
public:
  // Returns the filter verdict: 1 run the handler, 0 continue the search,
  // -1 continue execution.
  using ExHndPtr = int32_t (*)(ExceptionPointers *ex_ptr);

  // Installs the handler; null removes it. Called during start-up.
  static void set(ExHndPtr hnd_ptr);
  // The stored handler's verdict, or 0 (continue the search) without one.
  static int32_t exec(ExceptionPointers *ex_ptr);

private:
  static std::atomic<ExHndPtr> _exception_hnd_ptr;
};

} // namespace kiv::sys::win32
