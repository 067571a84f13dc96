#pragma once

#include <cstdint>

namespace kiv::sys {

// Zone a calendar date is expressed in when it is converted to or from an instant.
enum TimeZoneType : std::int32_t {
  TimeZoneType_LOCAL = 0, // the current local rules (TZ), daylight saving included
  TimeZoneType_UTC = 1,
  TimeZoneType_NBR_ELT = 2
};

} // namespace kiv::sys
