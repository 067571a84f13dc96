#pragma once

#include "kiv/sys/TimeZoneType.h"

#include <cstdint>

namespace kiv::util {
class Date;
}

namespace kiv::sys {

// An instant as 100-nanosecond ticks since 1601-01-01 00:00:00 UTC (the file
// time unit and epoch). -1 means "not set"; any value of 0 or more is valid.
// A plain value: copy it between threads freely.
class UtcTime {
public:
  static constexpr std::int64_t _ticks_per_sec = 10'000'000;
  static constexpr int _reference_year = 1601;

  UtcTime() = default;
  UtcTime(const UtcTime &other) = default;
  UtcTime &operator=(const UtcTime &other) = default;
  // From Unix time (whole seconds since 1970-01-01 00:00:00 UTC).
  explicit UtcTime(std::int64_t seconds);
  // Throws "kiv::sys::UtcTime::UtcTime(): Cannot construct from date." when
  // the date has no instant (bad fields, out of range).
  UtcTime(const kiv::util::Date &date, TimeZoneType tz);

  bool is_valid() const { return _val >= 0; }
  void set(std::int64_t ticks) { _val = ticks; }
  std::int64_t get() const { return _val; }

  // Unix time; 0, or Err_DATE_OUT_OF_RANGE before 1970 or from 2^32 s on.
  int conv_to_c_time(std::int64_t &seconds) const;
  void conv_from_c_time(std::int64_t seconds);

  // this - other
  std::int64_t compute_diff_ticks(const UtcTime &other) const;
  double compute_diff_s(const UtcTime &other) const;

  bool operator<(const UtcTime &other) const { return _val < other._val; }
  bool operator==(const UtcTime &other) const { return _val == other._val; }
  bool operator!=(const UtcTime &other) const { return _val != other._val; }

  // Throws a run-time error when the instant has no calendar date.
  void conv_to_date(kiv::util::Date &date, TimeZoneType tz) const;
  // Millisecond resolution. 0, Err_CANNOT_CONVERT_DATE_TO_TICKS or
  // Err_CANNOT_CONVERT_LOCAL_DATE_TO_UTC; the time is unchanged on failure.
  int conv_from_date(const kiv::util::Date &date, TimeZoneType tz);

  // Millisecond resolution.
  static void get_current_time(UtcTime &now);

private:
  std::int64_t _val = -1;
};

} // namespace kiv::sys
