#pragma once

namespace kiv::pibase {

// Generic result codes of plug-in calls (0 is success). The plug-in interface
// keeps its own codes from -14500 on; the ranges never overlap.
enum Err : int {
  Err_OK = 0,
  Err_NOT_IMPLEMENTED = -1,
  Err_GENERIC_FAILURE = -2,

  Err_ZONE = -2000, // first code of the zone
  Err_EXCEPTION = Err_ZONE,
};

} // namespace kiv::pibase
