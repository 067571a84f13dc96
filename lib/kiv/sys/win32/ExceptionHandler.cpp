#include "kiv/sys/win32/ExceptionHandler.h"

namespace kiv::sys::win32 {

std::atomic<ExceptionHandler::ExHndPtr> ExceptionHandler::_exception_hnd_ptr{nullptr};

void ExceptionHandler::set(ExHndPtr hnd_ptr) { _exception_hnd_ptr.store(hnd_ptr); }

int32_t ExceptionHandler::exec(ExceptionPointers *ex_ptr) {
  const ExHndPtr hnd_ptr = _exception_hnd_ptr.load();
  return hnd_ptr != nullptr ? hnd_ptr(ex_ptr) : 0;
}

} // namespace kiv::sys::win32
