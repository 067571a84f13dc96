#pragma once

namespace kiv::tolk {

// Error codes of the SQLite layer (0 is success).
enum Err : int {
  Err_OK = 0,
  Err_EXCEPTION = -17500,
  Err_ZONE = Err_EXCEPTION,
  Err_SQLITE_ERROR = -17499, // logged with SQLite's code or message
};

} // namespace kiv::tolk
