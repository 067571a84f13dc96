#include "kiv/sys/win32/ExceptionHandler.h"

namespace kiv::sys::win32 {

kiv::conc::AtomicPtr<ExceptionHandler::ExHnd> &ExceptionHandler::use_exception_hnd_ptr() {
  static kiv::conc::AtomicPtr<ExHnd> exception_hnd_ptr;
  return exception_hnd_ptr;
}

void ExceptionHandler::set(ExHndPtr hnd_ptr) { use_exception_hnd_ptr() = hnd_ptr; }

int32_t ExceptionHandler::exec(ExceptionPointers *ex_ptr) {
  const ExHndPtr hnd_ptr = use_exception_hnd_ptr();
  return hnd_ptr != nullptr ? hnd_ptr(ex_ptr) : 0;
}

} // namespace kiv::sys::win32
