#include "kiv/sys/win32/LocalUseOle.h"

namespace kiv::sys::win32 {

LocalUseOle::LocalUseOle(bool throw_flag) : _success_flag(true) { (void)throw_flag; }

} // namespace kiv::sys::win32
