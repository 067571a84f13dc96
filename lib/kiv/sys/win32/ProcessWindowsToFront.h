#pragma once

namespace kiv::sys::win32 {

// Raises the process's highest top-level window in the desktop's stacking
// order to the foreground, as the engine does when the main program asks for
// a plug-in editor. The engine has no window-system connection yet, so it
// has no window of its own: bring does nothing. GUI thread.
class ProcessWindowsToFront {
public:
  static void bring();
};

} // namespace kiv::sys::win32
