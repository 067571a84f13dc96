#pragma once

namespace kiv::sys {

// Error codes of the system library (0 is success).
enum Err : int {
  Err_OK = 0,
  Err_CANNOT_SET_PRIORITY = -2946, // the thread keeps its former priority
  Err_CANNOT_START_THREAD = -2979,
  Err_EXCEPTION = -3000, // an unexpected exception was caught and turned into a code
  Err_CANNOT_OPEN_FILE = -2998,
  Err_CANNOT_CLOSE_FILE = -2997,
  Err_CANNOT_READ_FILE = -2996,
  Err_CANNOT_READ_PAST_FILE_END = -2995, // the bytes before the end were still delivered
  Err_CANNOT_WRITE_FILE = -2994,
  Err_CANNOT_GET_FILE_POSITION = -2993,
  Err_CANNOT_SET_FILE_POSITION = -2992,
  Err_CANNOT_GET_FILE_LENGTH = -2991,
  Err_CANNOT_SET_FILE_LENGTH = -2990,
  Err_CANNOT_CONVERT_PATH_TO_FILEREF = -2989,
  Err_DATE_CONVERSION_ERROR = -2988,
  Err_CANNOT_CHANGE_FILE_CREATION_DATE = -2987,
  Err_CANNOT_CHANGE_FILE_MODIFICATION_DATE = -2986,
  Err_CANNOT_READ_FILE_CREATION_DATE = -2985,
  Err_CANNOT_READ_FILE_MODIFICATION_DATE = -2984,
  Err_INVALID_PATH = -2978,
};

} // namespace kiv::sys
