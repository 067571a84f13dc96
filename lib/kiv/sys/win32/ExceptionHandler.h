#pragma once

#include "kiv/conc/AtomicPtr.h"

#include <cstdint>

namespace kiv::sys::win32 {

// What the platform reports about a fault (its record and the processor
// context); only the crash handler knows its content.
struct ExceptionPointers;

// The process-wide hook through which faults caught around window procedures
// reach the crash handler.
class ExceptionHandler {
public:
  using ExHnd = int32_t(ExceptionPointers *ex_ptr);
  // Returns the filter verdict: 1 run the handler, 0 continue the search,
  // -1 continue execution.
  using ExHndPtr = ExHnd *;

  // Installs the handler; null removes it. Called during start-up.
  static void set(ExHndPtr hnd_ptr);
  // The stored handler's verdict, or 0 (continue the search) without one.
  static int32_t exec(ExceptionPointers *ex_ptr);

private:
  // Made on first use, so that a handler installed by another unit's static
  // initialisation is never wiped out by this unit's own.
  static kiv::conc::AtomicPtr<ExHnd> &use_exception_hnd_ptr();
};

} // namespace kiv::sys::win32
