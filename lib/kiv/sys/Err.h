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
  Err_DATE_OUT_OF_RANGE = -2983,                // Unix time before 1970 or from 2^32 s on
  Err_CANNOT_CONVERT_DATE_TO_TICKS = -2982,     // calendar fields out of range
  Err_CANNOT_CONVERT_LOCAL_DATE_TO_UTC = -2981,
  Err_INVALID_PATH = -2978,
  Err_CANNOT_LOAD_LIBRARY = -2965,        // also a file that is not an x86-64 ELF library
  Err_FUNCTION_MISSING_FROM_LIBRARY = -2964,
  Err_CANNOT_KILL_PROCESS = -2947,
  Err_CANNOT_SAVE_LINK = -2949,
  Err_CANNOT_SET_LINK_PARAM = -2950,
  Err_CANNOT_CREATE_COM_OBJ = -2951,
  Err_CANNOT_INITIALISE_COM = -2952,
  Err_CANNOT_CREATE_PROCESS = -2953,
  Err_CANNOT_CONVERT_STRING = -2959,
  Err_REGISTRY_VALUE_TOO_BIG = -2966,     // escaped value of MAX_VAL_LEN + 1 bytes or more
  Err_CANNOT_DELETE_REGISTRY_VALUE = -2967,
  Err_CANNOT_WRITE_REGISTRY_VALUE = -2968,
  Err_CANNOT_READ_REGISTRY_VALUE = -2969, // also a key missing from every tree
  Err_CANNOT_ENUMERATE_REGISTRY_KEY = -2970,
  Err_CANNOT_CLOSE_REGISTRY_KEY = -2971,
  Err_CANNOT_DELETE_REGISTRY_KEY = -2972,
  Err_CANNOT_CREATE_REGISTRY_KEY = -2973,
  Err_CANNOT_OPEN_REGISTRY_KEY = -2974,
};

} // namespace kiv::sys
