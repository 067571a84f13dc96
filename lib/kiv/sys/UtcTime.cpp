#include "kiv/sys/UtcTime.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/util/Date.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace kiv::sys {

namespace {

using kiv::odbg::Debugger;

constexpr std::int64_t k_unix_epoch_s = 11'644'473'600; // 1970-01-01 after 1601-01-01
constexpr std::int64_t k_unix_epoch_ticks = k_unix_epoch_s * UtcTime::_ticks_per_sec;
constexpr std::int64_t k_ticks_per_ms = UtcTime::_ticks_per_sec / 1000;
constexpr std::int64_t k_ticks_per_day = std::int64_t(86400) * UtcTime::_ticks_per_sec;
constexpr int k_year_max = 30827; // the last year a file time calendar can hold

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) {
    --q;
  }
  return q;
}

bool is_leap(std::int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(std::int64_t y, int m) {
  static constexpr int k_len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (m == 1 && is_leap(y)) ? 29 : k_len[m];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar
// (month 1-12, day 1-31); the era arithmetic works for any year.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  y -= (m <= 2) ? 1 : 0;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of days_from_civil.
void civil_from_days(std::int64_t z, std::int64_t &y, int &m, int &d) {
  z += 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// Calendar fields as the file time calendar holds them (month 1-12, day 1-31).
struct Fields {
  std::int64_t year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
  int ms;
};

// The calendar refuses what it cannot hold instead of normalising it
// (60 s would silently become the next minute).
bool fields_valid(const Fields &f) {
  return f.year >= UtcTime::_reference_year && f.year <= k_year_max && f.month >= 1 && f.month <= 12 &&
         f.day >= 1 && f.day <= days_in_month(f.year, f.month - 1) && f.hour >= 0 && f.hour <= 23 &&
         f.minute >= 0 && f.minute <= 59 && f.second >= 0 && f.second <= 59 && f.ms >= 0 && f.ms <= 999;
}

// Ticks of the fields read as a UTC date; the fields are valid.
std::int64_t ticks_from_fields(const Fields &f) {
  const std::int64_t days = days_from_civil(f.year, f.month, f.day) - days_from_civil(UtcTime::_reference_year, 1, 1);
  const std::int64_t secs = days * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
  return secs * UtcTime::_ticks_per_sec + f.ms * k_ticks_per_ms;
}

// ticks >= 0
Fields fields_from_ticks(std::int64_t ticks) {
  Fields f{};
  const std::int64_t days = ticks / k_ticks_per_day;
  std::int64_t rest = ticks % k_ticks_per_day;
  civil_from_days(days + days_from_civil(UtcTime::_reference_year, 1, 1), f.year, f.month, f.day);
  f.hour = static_cast<int>(rest / (3600 * UtcTime::_ticks_per_sec));
  rest %= 3600 * UtcTime::_ticks_per_sec;
  f.minute = static_cast<int>(rest / (60 * UtcTime::_ticks_per_sec));
  rest %= 60 * UtcTime::_ticks_per_sec;
  f.second = static_cast<int>(rest / UtcTime::_ticks_per_sec);
  rest %= UtcTime::_ticks_per_sec;
  f.ms = static_cast<int>(rest / k_ticks_per_ms);
  return f;
}

} // namespace

UtcTime::UtcTime(std::int64_t seconds) {
  conv_from_c_time(seconds);
}

UtcTime::UtcTime(const kiv::util::Date &date, TimeZoneType tz) {
  if (conv_from_date(date, tz) != 0) {
    KIV_LOG(Debugger::Level_ERROR, "ctor(): Cannot construct from date.");
    throw std::runtime_error("kiv::sys::UtcTime::UtcTime(): Cannot construct from date.");
  }
}

int UtcTime::conv_to_c_time(std::int64_t &seconds) const {
  if (_val < k_unix_epoch_ticks) {
    return Err_DATE_OUT_OF_RANGE;
  }
  const std::int64_t s = (_val - k_unix_epoch_ticks) / _ticks_per_sec;
  if (s >= (std::int64_t(1) << 32)) {
    return Err_DATE_OUT_OF_RANGE;
  }
  seconds = s;
  return 0;
}

void UtcTime::conv_from_c_time(std::int64_t seconds) {
  constexpr std::int64_t k_max_s = std::numeric_limits<std::int64_t>::max() / _ticks_per_sec - k_unix_epoch_s;
  constexpr std::int64_t k_min_s = std::numeric_limits<std::int64_t>::min() / _ticks_per_sec - k_unix_epoch_s;
  if (seconds > k_max_s || seconds < k_min_s) {
    // No tick count holds it: the time becomes "not set" rather than wrap.
    KIV_LOG(Debugger::Level_ERROR, "UtcTime::conv_from_c_time(): Time out of range (%1% s).", seconds);
    _val = -1;
    return;
  }
  _val = (seconds + k_unix_epoch_s) * _ticks_per_sec;
}

std::int64_t UtcTime::compute_diff_ticks(const UtcTime &other) const {
  // Wraps instead of overflowing for the (meaningless) extreme tick counts.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(_val) - static_cast<std::uint64_t>(other._val));
}

double UtcTime::compute_diff_s(const UtcTime &other) const {
  return static_cast<double>(compute_diff_ticks(other)) / static_cast<double>(_ticks_per_sec);
}

void UtcTime::conv_to_date(kiv::util::Date &date, TimeZoneType tz) const {
  std::int64_t ticks = _val;
  if (tz == TimeZoneType_LOCAL && _val >= 0) {
    const std::time_t t = static_cast<std::time_t>(floor_div(_val, _ticks_per_sec) - k_unix_epoch_s);
    std::tm local{};
    ::tzset();
    errno = 0;
    if (::localtime_r(&t, &local) == nullptr) {
      const int err = errno;
      KIV_LOG(Debugger::Level_ERROR, "conv_to_date(): Cannot convert UTC ticks to local, Windows error 0x%1rm8w0X%.",
              err);
      throw std::runtime_error("kiv::sys::UtcTime::conv_to_date(): Cannot convert UTC ticks to local.");
    }
    ticks += static_cast<std::int64_t>(local.tm_gmtoff) * _ticks_per_sec;
  }
  // Negative ticks lie before the calendar's first day.
  if (ticks < 0) {
    KIV_LOG(Debugger::Level_ERROR,
            "conv_to_date(): Cannot convert ticks to human-readable date, Windows error 0x%1rm8w0X%.", EINVAL);
    throw std::runtime_error("kiv::sys::UtcTime::conv_to_date(): Cannot convert ticks to human-readable date.");
  }
  const Fields f = fields_from_ticks(ticks);
  date.set(static_cast<int>(f.year), f.month - 1, f.day - 1, f.hour, f.minute, f.second + f.ms / 1000.0);
}

int UtcTime::conv_from_date(const kiv::util::Date &date, TimeZoneType tz) {
  // To the nearest tick, then down to the millisecond.
  const double s = date.get_second() + 0.5 / static_cast<double>(_ticks_per_sec);
  const double whole_s = std::floor(s);
  const double ms = std::floor((s - whole_s) * 1000.0);
  Fields f{};
  f.year = date.get_year();
  f.month = date.get_month() + 1;
  f.day = date.get_day() + 1;
  f.hour = date.get_hour();
  f.minute = date.get_minute();
  // Out-of-range doubles are refused before the integer conversion.
  const bool num_ok = std::isfinite(s) && whole_s >= 0.0 && whole_s <= 59.0;
  f.second = num_ok ? static_cast<int>(whole_s) : -1;
  f.ms = num_ok ? static_cast<int>(ms) : -1;
  if (!fields_valid(f)) {
    KIV_LOG(Debugger::Level_ERROR,
            "conv_from_date(): Cannot convert human-readable date to ticks, Windows error code 0x%1rm8w0X%.", EINVAL);
    return Err_CANNOT_CONVERT_DATE_TO_TICKS;
  }

  std::int64_t ticks = ticks_from_fields(f);
  if (tz == TimeZoneType_LOCAL) {
    std::tm local{};
    local.tm_year = static_cast<int>(f.year - 1900);
    local.tm_mon = f.month - 1;
    local.tm_mday = f.day;
    local.tm_hour = f.hour;
    local.tm_min = f.minute;
    local.tm_sec = f.second;
    local.tm_isdst = -1; // the rules in force on that date decide
    ::tzset();
    errno = 0;
    const std::time_t t = std::mktime(&local);
    // -1 is also the valid instant 1969-12-31 23:59:59 UTC; errno tells them apart.
    const std::int64_t utc_ticks = (static_cast<std::int64_t>(t) + k_unix_epoch_s) * _ticks_per_sec + f.ms * k_ticks_per_ms;
    if ((t == static_cast<std::time_t>(-1) && errno != 0) || utc_ticks < 0) {
      const int err = (errno != 0) ? errno : EINVAL;
      KIV_LOG(Debugger::Level_ERROR,
              "UtcTime::conv_from_date(): Cannot convert local date to UTC, Windows error code 0x%1rm8w0X%.", err);
      return Err_CANNOT_CONVERT_LOCAL_DATE_TO_UTC;
    }
    ticks = utc_ticks;
  }
  _val = ticks;
  return 0;
}

void UtcTime::get_current_time(UtcTime &now) {
  std::timespec ts{};
  if (::clock_gettime(CLOCK_REALTIME, &ts) != 0 || ts.tv_sec < -k_unix_epoch_s) {
    const int err = errno;
    KIV_LOG(Debugger::Level_ERROR,
            "get_current_time(): Cannot convert human-readable date to ticks, Windows error code 0x%1rm8w0X%.", err);
    throw std::runtime_error("kiv::sys::UtcTime::get_current_time(): Cannot convert human-readable date to ticks.");
  }
  const std::int64_t ms = static_cast<std::int64_t>(ts.tv_nsec) / 1'000'000;
  now._val = (static_cast<std::int64_t>(ts.tv_sec) + k_unix_epoch_s) * _ticks_per_sec + ms * k_ticks_per_ms;
}

} // namespace kiv::sys
