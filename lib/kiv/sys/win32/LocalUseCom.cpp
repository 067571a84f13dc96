#include "kiv/sys/win32/LocalUseCom.h"

namespace kiv::sys::win32 {

LocalUseCom::LocalUseCom(int co_init_flags, bool throw_flag) : _success_flag(true) {
  (void)co_init_flags;
  (void)throw_flag;
}

} // namespace kiv::sys::win32
