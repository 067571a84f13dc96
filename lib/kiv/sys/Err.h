#pragma once

namespace kiv::sys {

// Error codes of the system library (0 is success).
enum Err : int {
};

} // namespace kiv::sys
