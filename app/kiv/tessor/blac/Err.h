#pragma once

namespace kiv::tessor::blac {

// Error codes of the blob files (0 is success). Codes of the file layer
// (kiv::sys::Err) pass through unchanged.
enum Err : int {
  Err_OK = 0,
  Err_EXCEPTION = -1010500,
  Err_ZONE = Err_EXCEPTION,
  Err_INTERNAL = -1010499,           // also a folder or a move that failed at commit
  Err_HASH_CHECK_FAILED = -1010498,  // the content's digest is not the one given
  Err_HANDLE_IS_NOT_OPEN = -1010497,
  Err_HANDLE_IS_NOT_GHOST = -1010496,
  Err_HANDLE_IS_NOT_HASHED = -1010495,
  Err_BLOB_ALREADY_EXISTS = -1010494,
};

} // namespace kiv::tessor::blac
