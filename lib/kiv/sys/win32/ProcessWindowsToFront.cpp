#include "kiv/sys/win32/ProcessWindowsToFront.h"

namespace kiv::sys::win32 {

// The engine makes no window of its own yet, so none can be raised. Once the
// GUI framework's X11 layer gives it windows, this walks the root window's
// stacking list from the top, takes the first window of this process and
// activates it with _NET_ACTIVE_WINDOW.
void ProcessWindowsToFront::bring() {}

} // namespace kiv::sys::win32
