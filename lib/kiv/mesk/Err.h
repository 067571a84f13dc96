#pragma once

namespace kiv::mesk {

// Result codes of the sample-file library: 0 or one of these; codes of the
// file layer (kiv::sys::Err) are passed up unchanged.
enum Err : int {
  Err_OK = 0,

  Err_ZONE = -15000, // first code of the range
  Err_EXCEPTION = -15000,
  Err_UNKNOWN_FILE_ID = -14999,         // sample cache
  Err_OUT_OF_FILE = -14998,             // frames outside the file, or a negative position or count
  Err_FILE_DATA_NOT_LOCKABLE = -14997,  // sample cache
  Err_CACHED_FILE_NOT_FOUND = -14996,   // sample cache
  Err_UNKNOWN_FILE_FORMAT = -14995,
  Err_MISSING_CHUNK = -14994,
  Err_UNSUPPORTED_FORMAT_CATEGORY = -14993,
  Err_UNSUPPORTED_BIT_DEPTH = -14992,
  Err_VALUE_OUT_OF_RANGE = -14991,
  Err_CORRUPTED_DATA = -14990,
  Err_TRUNCATED_FILE = -14989,
  Err_WRONG_CHUNK_LENGTH = -14988,
  Err_FILE_EXCLUSIVELY_OWNED = -14987,  // the path is being created through another handle
  Err_FILE_ACCESS_DENIED = -14986,
  Err_FILE_ALREADY_OPENED = -14985,     // the path, or the handle itself, is already open
  Err_IDENTIFIER_ALREADY_OPENED = -14984, // sample cache
  Err_UNKNOWN_FILE_HANDLE = -14983,     // also any operation on a closed handle
  Err_FORMAT_ALREADY_REGISTERED = -14982, // the new factory is stored all the same
  Err_FORMAT_NOT_REGISTERED = -14981,
  Err_FILE_ACCESS_ERROR = -14980,       // sample cache
  Err_VERSION_NOT_SUPPORTED = -14979,   // sample cache proxy format
};

} // namespace kiv::mesk
