#pragma once

namespace kiv::util {

// Error codes of the utility library (0 is success).
enum Err : int {
  Err_INVALID_VALUE = -3996, // a read value lies outside the range its field allows
  Err_INVALID_DATE_STRING = -3995,
  Err_EOS = -3994, // end of stream: the data does not hold what was asked for
  Err_OUT_OF_VALID_AREA = -3993, // a chunk would pass the end of its memory area
};

} // namespace kiv::util
