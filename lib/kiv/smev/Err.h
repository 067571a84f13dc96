#pragma once

namespace kiv::smev {

// Result codes of the plug-in interface (0 is success). The generic codes of
// kiv::pibase (0, -1, -2, -2000) are not in this range.
enum Err : int {
  Err_OK = 0,

  Err_ZONE = -14500, // first code of the zone
  Err_EXCEPTION = Err_ZONE,
  Err_NO_ROOM = -14499, // the receiver's buffer is too small
  Err_NOT_FOUND = -14498,
  Err_DATA_CORRUPTED = -14497,
  Err_DATA_NOT_AVAILABLE = -14496,
  Err_DATA_UNUSABLE = -14495,
  Err_DATA_UNKNOWN = -14494,
  Err_STATE_ERROR = -14493,
  Err_BAD_UTF8 = -14492,
  Err_BAD_FORMAT = -14491,
  Err_FORBIDDEN_CHAR = -14490,
  Err_FORBIDDEN_CONTENT = -14489,
  Err_INVALID_SIZE = -14488,
  Err_CANNOT_CONVERT_VALUE = -14487,
  Err_NOT_SUPPORTED = -14486,
  Err_PROPERTY_NOT_SUPPORTED = -14485,
  Err_OUT_OF_RANGE = -14484,
  Err_CANNOT_OPEN = -14483,
  Err_INVALID_ID = -14482,
  Err_CANNOT_CHANGE_SIZE = -14481,
  Err_INVALID_PIN_CONF = -14480,
  Err_INVALID_PARAM_LOCATION = -14479,
  Err_INVALID_ARGUMENT = -14478,
  Err_CANNOT_INSTANTIATE = -14477,
  Err_CONNECTION_NOT_ACCEPTED = -14476,
  Err_INVALID_FUNCTION_CALL = -14475,
  Err_CONCURRENCY_FAILURE = -14474,
  Err_PLATFORM_NOT_SUPPORTED = -14473,
  Err_NOT_EMPTY = -14472,
  Err_STATELESS_PARAM = -14471,
  Err_SYNTAX_ERROR = -14470,
};

// The name of a generic plug-in code or of a code above, for logs ("NO_ROOM"
// for -14499); null when the code has none.
const char *Err_get_text(int code);
// The same, but "" instead of null.
const char *Err_get_text_nn(int code);

} // namespace kiv::smev
