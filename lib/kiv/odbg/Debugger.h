#pragma once

namespace kiv::odbg {

class Debugger {
public:
  // Severity of a log line; any other value is written as "OOPS".
  enum Level : int {
    Level_NONE = 0,    // written as an empty text
    Level_PANIC = 1,
    Level_ERROR = 2,
    Level_WARNING = 3,
    Level_INFO = 4,
    Level_DEBUG = 5,
    Level_ASSERT = 6,
  };
};

} // namespace kiv::odbg
