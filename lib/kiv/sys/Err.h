#pragma once

namespace kiv::sys {

// Error codes of the system library (0 is success).
enum Err : int {
  Err_OK = 0,
  Err_CANNOT_SET_PRIORITY = -2946, // the thread keeps its former priority
  Err_CANNOT_START_THREAD = -2979,
};

} // namespace kiv::sys
