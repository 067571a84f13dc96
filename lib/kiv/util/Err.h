#pragma once

namespace kiv::util {

// Error codes of the utility library (0 is success).
enum Err : int {
  Err_EOS = -3994, // end of stream: the data does not hold what was asked for
};

} // namespace kiv::util
