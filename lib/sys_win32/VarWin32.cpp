#include "sys_win32/VarWin32.h"

#include <atomic>

namespace sys {

namespace {
std::atomic<void *> s_hinst{nullptr};
}

void VarWin32::set_hinst(void *hinst) { s_hinst.store(hinst, std::memory_order_release); }

void *VarWin32::get_hinst() { return s_hinst.load(std::memory_order_acquire); }

} // namespace sys
