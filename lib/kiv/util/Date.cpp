#include "kiv/util/Date.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/UtcTime.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/util/Err.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kiv::util {

namespace {

using kiv::odbg::Debugger;

long floor_div(long a, long b) {
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) {
    --q;
  }
  return q;
}

long floor_mod(long a, long b) {
  return a - floor_div(a, b) * b;
}

long ceil_div(long a, long b) {
  return -floor_div(-a, b);
}

// Day count of 1 January of the year; year 0 is a leap year.
long year_start(long year) {
  return 365 * year + ceil_div(year, 4) - ceil_div(year, 100) + ceil_div(year, 400);
}

// The number read from n characters at text, as atoi reads it (no check that
// they are digits).
int read_num(const char *text, int n) {
  char buf[8] = {};
  std::memcpy(buf, text, static_cast<std::size_t>(n));
  return static_cast<int>(std::strtol(buf, nullptr, 10));
}

// The last n decimal digits of val, with leading zeros.
void put_digits(char *text, long val, int n) {
  val = (val < 0) ? -(val % 10000) : val;
  for (int i = n - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + val % 10);
    val /= 10;
  }
}

void put_name(char *text, const char *name) {
  std::memcpy(text, name, 3);
}

} // namespace

const char *const Date::MONTH_NAME_0_LIST[NBR_MONTHS_PER_YEAR] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const Date::DAY_NAME_0_LIST[NBR_DAYS_PER_WEEK] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const int Date::DAYS_PER_MONTH[NBR_MONTHS_PER_YEAR] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

Date::Date(int year, int month, int day, int hour, int minute, double second) {
  set(year, month, day, hour, minute, second);
}

Date::Date(const kiv::sys::UtcTime &time, kiv::sys::TimeZoneType tz) {
  time.conv_to_date(*this, tz);
}

Date::Date(const char *text) {
  if (set(text) != 0) {
    throw std::runtime_error("kiv::sys::Date::Date(): Invalid string.");
  }
}

int Date::set(const char *text) {
  // Every field is read by position: a shorter text would be read past its end.
  if (text == nullptr || ::strnlen(text, PRINT_LEN_MAX) < static_cast<std::size_t>(PRINT_LEN_MAX)) {
    KIV_LOG(Debugger::Level_ERROR, "Date::set(): Text shorter than %1% characters.", PRINT_LEN_MAX);
    return Err_INVALID_DATE_STRING;
  }

  const int year = read_num(text + 20, 4);
  if (year < YEAR_MIN || year > YEAR_MAX) {
    KIV_LOG(Debugger::Level_ERROR, "Invalid year");
    return Err_INVALID_DATE_STRING;
  }
  _year = year;

  int month = 0;
  while (month < NBR_MONTHS_PER_YEAR && std::memcmp(text + 4, MONTH_NAME_0_LIST[month], 3) != 0) {
    ++month;
  }
  if (month >= NBR_MONTHS_PER_YEAR) {
    KIV_LOG(Debugger::Level_ERROR, "ctor(): Invalid month");
    return Err_INVALID_DATE_STRING;
  }
  _month = month;

  const int day = read_num(text + 8, 2) - 1;
  if (day < 0 || day >= get_days_per_month(_year, _month)) {
    KIV_LOG(Debugger::Level_ERROR, "ctor(): Invalid day");
    return Err_INVALID_DATE_STRING;
  }
  _day = day;

  const int hour = read_num(text + 11, 2);
  if (hour < 0 || hour > 23) {
    KIV_LOG(Debugger::Level_ERROR, "ctor(): Invalid hour");
    return Err_INVALID_DATE_STRING;
  }
  _hour = hour;

  const int minute = read_num(text + 14, 2);
  if (minute < 0 || minute > 59) {
    KIV_LOG(Debugger::Level_ERROR, "ctor(): Invalid minute");
    return Err_INVALID_DATE_STRING;
  }
  _minute = minute;

  const int second = read_num(text + 17, 2);
  if (second < 0 || second > 59) {
    KIV_LOG(Debugger::Level_ERROR, "ctor(): Invalid second");
    return Err_INVALID_DATE_STRING;
  }
  _second = second;
  return 0;
}

void Date::print(char text[PRINT_LEN_MAX + 1]) const {
  const long count = compute_nbr_days_from_christ(_year, _month, _day);
  // A month or second set out of range must not index past the tables or widen the text.
  const double sec = std::floor(_second);
  const long whole_s = std::isfinite(sec) ? static_cast<long>(std::fmod(sec, 100.0)) : 0;
  put_name(text, DAY_NAME_0_LIST[floor_mod(count + 5, NBR_DAYS_PER_WEEK)]);
  text[3] = ' ';
  put_name(text + 4, MONTH_NAME_0_LIST[floor_mod(_month, NBR_MONTHS_PER_YEAR)]);
  text[7] = ' ';
  put_digits(text + 8, static_cast<long>(_day) + 1, 2);
  text[10] = ' ';
  put_digits(text + 11, _hour, 2);
  text[13] = ':';
  put_digits(text + 14, _minute, 2);
  text[16] = ':';
  put_digits(text + 17, whole_s, 2);
  text[19] = ' ';
  put_digits(text + 20, _year, 4);
  text[PRINT_LEN_MAX] = '\0';
}

void Date::write(BinaryStreamOutputBase &stream) const {
  stream.write(static_cast<std::int32_t>(_year));
  stream.write(static_cast<std::uint8_t>(_month));
  stream.write(static_cast<std::uint8_t>(_day));
  stream.write(static_cast<std::uint8_t>(_hour));
  stream.write(static_cast<std::uint8_t>(_minute));
  stream.write(_second);
}

int Date::read(BinaryStreamInput &stream) {
  int r = stream.read_int32(_year, "Date: Error while reading _year");
  if (r == 0) {
    r = stream.read_ubyte(_month, "Date: Error while reading _month");
  }
  if (r == 0) {
    r = stream.read_ubyte(_day, "Date: Error while reading _day");
  }
  if (r == 0) {
    r = stream.read_ubyte(_hour, "Date: Error while reading _hour");
  }
  if (r == 0) {
    r = stream.read_ubyte(_minute, "Date: Error while reading _minute");
  }
  if (r == 0) {
    r = stream.read(_second, "Date: Error while reading _second");
  }
  return r;
}

double Date::compute_duration_since(const Date &other) const {
  const long days = compute_nbr_days_from_christ(_year, _month, _day) -
                    compute_nbr_days_from_christ(other._year, other._month, other._day);
  return static_cast<double>(days) * 86400.0 + static_cast<double>(_hour - other._hour) * 3600.0 +
         static_cast<double>(_minute - other._minute) * 60.0 + (_second - other._second);
}

void Date::add_time(int years, int months, int days, int hours, int minutes, double seconds) {
  _hour += hours;
  _minute += minutes;
  _second += seconds;

  if (_second < 0 || _second >= 60) {
    const double carry = std::floor(_second / 60);
    _minute += static_cast<int>(carry);
    _second -= carry * 60;
    // A tiny negative rest rounds up to exactly 60.
    if (_second >= 60) {
      _second -= 60;
      ++_minute;
    }
  }
  if (_minute < 0 || _minute >= 60) {
    const long carry = floor_div(_minute, 60);
    _hour += static_cast<int>(carry);
    _minute -= static_cast<int>(carry * 60);
  }
  long days_to_add = days;
  if (_hour < 0 || _hour > 23) {
    const long carry = floor_div(_hour, 24);
    days_to_add += carry;
    _hour -= static_cast<int>(carry * 24);
  }

  _year += years;
  _month += months;
  if (_month < 0 || _month >= NBR_MONTHS_PER_YEAR) {
    const long carry = floor_div(_month, NBR_MONTHS_PER_YEAR);
    _year += static_cast<int>(carry);
    _month -= static_cast<int>(carry * NBR_MONTHS_PER_YEAR);
  }

  const long count = compute_nbr_days_from_christ(_year, _month, 0) + _day + days_to_add;
  make_date_w_nbr_days_from_christ(_year, _month, _day, count);
}

bool Date::is_bissextile_year(int year) {
  if (year % 100 != 0) {
    return (year & 3) == 0;
  }
  return year % 400 == 0;
}

int Date::get_days_per_month(int year, int month) {
  const long y = year + floor_div(month, NBR_MONTHS_PER_YEAR);
  const long m = floor_mod(month, NBR_MONTHS_PER_YEAR);
  if (m == 1 && is_bissextile_year(static_cast<int>(y))) {
    return 29;
  }
  return DAYS_PER_MONTH[m];
}

int Date::compute_day_of_the_year(int year, int month, int day) {
  // A month outside 0-11 lies in an earlier or later year: count through it.
  const long y = year + floor_div(month, NBR_MONTHS_PER_YEAR);
  const long m = floor_mod(month, NBR_MONTHS_PER_YEAR);
  long days = day + (year_start(y) - year_start(year));
  for (long i = 0; i < m; ++i) {
    days += get_days_per_month(static_cast<int>(y), static_cast<int>(i));
  }
  return static_cast<int>(days);
}

long Date::compute_nbr_days_from_christ(int year, int month, int day) {
  return year_start(year) + compute_day_of_the_year(year, month, day);
}

void Date::make_date_w_nbr_days_from_christ(int &year, int &month, int &day, long count) {
  constexpr long k_days_per_400y = 146097;
  constexpr long k_days_per_100y = 36524; // a century whose first year is not leap
  constexpr long k_days_per_4y = 1461;    // a block whose first year is leap

  const long cycles = floor_div(count, k_days_per_400y);
  long rest = count - cycles * k_days_per_400y;
  long y = cycles * 400;

  // The first century of a cycle starts with a leap year and is a day longer.
  bool century_starts_leap = true;
  if (rest >= k_days_per_100y + 1) {
    rest -= k_days_per_100y + 1;
    const long c = rest / k_days_per_100y;
    y += 100 * (1 + c);
    rest -= c * k_days_per_100y;
    century_starts_leap = false;
  }

  // Four-year blocks; in a century that does not start leap, the first block is a day shorter.
  if (!century_starts_leap) {
    if (rest >= k_days_per_4y - 1) {
      rest -= k_days_per_4y - 1;
      y += 4;
      const long b = rest / k_days_per_4y;
      y += 4 * b;
      rest -= b * k_days_per_4y;
    }
  } else {
    const long b = rest / k_days_per_4y;
    y += 4 * b;
    rest -= b * k_days_per_4y;
  }

  // At most four years of a block.
  for (;;) {
    const long len = is_bissextile_year(static_cast<int>(y)) ? 366 : 365;
    if (rest < len) {
      break;
    }
    rest -= len;
    ++y;
  }

  int m = 0;
  while (m < NBR_MONTHS_PER_YEAR - 1 && rest >= get_days_per_month(static_cast<int>(y), m)) {
    rest -= get_days_per_month(static_cast<int>(y), m);
    ++m;
  }
  year = static_cast<int>(y);
  month = m;
  day = static_cast<int>(rest);
}

} // namespace kiv::util
