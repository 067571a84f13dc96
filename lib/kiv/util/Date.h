#pragma once

#include "kiv/sys/TimeZoneType.h"

namespace kiv::sys {
class UtcTime;
}

namespace kiv::util {

class BinaryStreamInput;
class BinaryStreamOutputBase;

// A calendar date and time of day on the proleptic Gregorian calendar, with a
// fixed 24-character text form ("Tue Jan 01 13:04:05 2013") and a 16-byte
// binary form. Months and days count from 0. The fields are not checked when
// set directly; the calendar functions accept any month and carry it into
// the year. A plain value: one thread at a time.
class Date {
public:
  static constexpr int PRINT_LEN_MAX = 24; // characters of the text form, without the terminating zero
  static constexpr int YEAR_MIN = -10000;
  static constexpr int YEAR_MAX = 10000;
  static constexpr int NBR_MONTHS_PER_YEAR = 12;
  static constexpr int NBR_DAYS_PER_WEEK = 7;
  static const char *const MONTH_NAME_0_LIST[NBR_MONTHS_PER_YEAR];
  static const char *const DAY_NAME_0_LIST[NBR_DAYS_PER_WEEK]; // from Monday
  static const int DAYS_PER_MONTH[NBR_MONTHS_PER_YEAR];        // in a common year

  // 1 January 2000, midnight.
  Date() = default;
  Date(int year, int month, int day, int hour, int minute, double second);
  // Throws a run-time error when the time has no calendar date.
  Date(const kiv::sys::UtcTime &time, kiv::sys::TimeZoneType tz);
  // Throws "kiv::sys::Date::Date(): Invalid string." when set() fails.
  explicit Date(const char *text);
  Date(const Date &other) = default;
  Date &operator=(const Date &other) = default;
  virtual ~Date() = default;

  void set(int year, int month, int day, int hour, int minute, double second) {
    _year = year;
    _month = month;
    _day = day;
    _hour = hour;
    _minute = minute;
    _second = second;
  }
  // Reads the text form; 0 or Err_INVALID_DATE_STRING (logged). The fields
  // read before the failing one keep their new values.
  int set(const char *text);

  int get_year() const { return _year; }
  int get_month() const { return _month; }
  int get_day() const { return _day; }
  int get_hour() const { return _hour; }
  int get_minute() const { return _minute; }
  double get_second() const { return _second; }

  // The text form and a terminating zero. Fields set out of their ranges
  // still print as 24 characters.
  void print(char text[PRINT_LEN_MAX + 1]) const;

  void write(BinaryStreamOutputBase &stream) const;
  // The stream's code; the fields read before a failure keep their new values.
  int read(BinaryStreamInput &stream);

  // this - other, in seconds.
  double compute_duration_since(const Date &other) const;
  // Carries overflowing fields into the larger ones; a day of the month past
  // the new month's length runs into the following month.
  void add_time(int years, int months, int days, int hours, int minutes, double seconds);

  static bool is_bissextile_year(int year);
  static int get_days_per_month(int year, int month);
  // Days from the 1st of January of year.
  static int compute_day_of_the_year(int year, int month, int day);
  // 1 January of year 0 is day 0.
  static long compute_nbr_days_from_christ(int year, int month, int day);
  static void make_date_w_nbr_days_from_christ(int &year, int &month, int &day, long count);

private:
  int _year = 2000; // 0 = the year before year 1 of the common era
  int _month = 0;   // 0-11
  int _day = 0;     // day of the month, from 0
  int _hour = 0;
  int _minute = 0;
  double _second = 0; // may hold fractions
};

} // namespace kiv::util
