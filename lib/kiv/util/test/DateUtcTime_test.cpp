// Conversions between instants and calendar dates (the date side lives in
// this library, so the tests of both directions live here).

#include "kiv/sys/Err.h"
#include "kiv/sys/UtcTime.h"
#include "kiv/util/Date.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using kiv::sys::TimeZoneType_LOCAL;
using kiv::sys::TimeZoneType_UTC;
using kiv::sys::UtcTime;
using kiv::util::Date;

constexpr std::int64_t k_tps = UtcTime::_ticks_per_sec;
constexpr std::int64_t k_unix_epoch_ticks = 116'444'736'000'000'000;

// Puts the C library in the given zone for the test's lifetime.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char *rule) : _env(std::make_unique<kiv::test::ScopedEnv>("TZ", rule)) { ::tzset(); }
  ~ScopedTimeZone() {
    _env.reset();
    ::tzset();
  }

private:
  std::unique_ptr<kiv::test::ScopedEnv> _env;
};

const char *const k_cet = "CET-1CEST,M3.5.0,M10.5.0/3";
const char *const k_us_east = "EST5EDT,M3.2.0,M11.1.0";

std::int64_t utc_ticks(int year, int month, int day, int hour, int minute, double second) {
  UtcTime t;
  EXPECT_EQ(t.conv_from_date(Date(year, month, day, hour, minute, second), TimeZoneType_UTC), 0);
  return t.get();
}

std::string printed(const Date &d) {
  char text[Date::PRINT_LEN_MAX + 1];
  d.print(text);
  return text;
}

TEST(DateUtcTime, TickEpochIsTheFirstOf1601InUtc) {
  UtcTime t;
  t.set(0);
  Date d;
  t.conv_to_date(d, TimeZoneType_UTC);
  EXPECT_EQ(d.get_year(), 1601);
  EXPECT_EQ(d.get_month(), 0);
  EXPECT_EQ(d.get_day(), 0);
  EXPECT_EQ(d.get_hour(), 0);
  EXPECT_EQ(d.get_minute(), 0);
  EXPECT_EQ(d.get_second(), 0.0);
  EXPECT_EQ(utc_ticks(1601, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(utc_ticks(1970, 0, 0, 0, 0, 0), k_unix_epoch_ticks);
  EXPECT_EQ(printed(Date(UtcTime(std::int64_t(0)), TimeZoneType_UTC)), "Thu Jan 01 00:00:00 1970");
}

TEST(DateUtcTime, UtcDatesConvertToTheMillisecond) {
  struct Case {
    Date date;
    std::int64_t unix_s;
    int ms;
  };
  const Case cases[] = {
      {Date(2013, 0, 0, 13, 4, 5.7), 1'357'045'445, 700},
      {Date(2000, 1, 28, 23, 59, 59.999), 951'868'799, 999},
      {Date(2038, 0, 18, 3, 14, 8), 2'147'483'648, 0},
      {Date(1969, 11, 30, 23, 59, 59.5), -1, 500},
  };
  for (const Case &c : cases) {
    UtcTime t;
    ASSERT_EQ(t.conv_from_date(c.date, TimeZoneType_UTC), 0) << printed(c.date);
    EXPECT_EQ(t.get(), k_unix_epoch_ticks + c.unix_s * k_tps + c.ms * 10'000) << printed(c.date);
    Date back;
    t.conv_to_date(back, TimeZoneType_UTC);
    EXPECT_EQ(printed(back), printed(c.date));
    EXPECT_NEAR(back.get_second(), c.date.get_second(), 1e-9);
  }
}

TEST(DateUtcTime, SecondsAreRoundedToTheTickThenCutToTheMillisecond) {
  const std::int64_t base = utc_ticks(2013, 0, 0, 0, 0, 11);
  EXPECT_EQ(utc_ticks(2013, 0, 0, 0, 0, 11 - 4e-8), base);
  EXPECT_EQ(utc_ticks(2013, 0, 0, 0, 0, 11.0006), base + 10'000 * 0); // 0.6 ms is cut
  EXPECT_EQ(utc_ticks(2013, 0, 0, 0, 0, 11.0016), base + 10'000);
}

TEST(DateUtcTime, FieldsTheCalendarCannotHoldAreRefusedAndLogged) {
  struct Case {
    Date date;
    const char *what;
  };
  const Case cases[] = {
      {Date(2013, 0, 0, 0, 0, 60 - 4e-8), "60 s after rounding"},
      {Date(2013, 0, 0, 0, 0, 60), "60 s"},
      {Date(2013, 0, 0, 0, 0, -0.5), "negative seconds"},
      {Date(2013, 0, 0, 0, 60, 0), "60 min"},
      {Date(2013, 0, 0, 24, 0, 0), "24 h"},
      {Date(2013, 0, 0, -1, 0, 0), "-1 h"},
      {Date(2013, 1, 28, 0, 0, 0), "29 Feb 2013"},
      {Date(1900, 1, 28, 0, 0, 0), "29 Feb 1900"},
      {Date(2013, 3, 30, 0, 0, 0), "31 Apr"},
      {Date(2013, 12, 0, 0, 0, 0), "month 12"},
      {Date(2013, -1, 0, 0, 0, 0), "month -1"},
      {Date(2013, 0, -1, 0, 0, 0), "day -1"},
      {Date(1600, 11, 30, 23, 59, 59), "before 1601"},
      {Date(30828, 0, 0, 0, 0, 0), "after 30827"},
      {Date(2013, 0, 0, 0, 0, 1e300), "huge seconds"},
  };
  for (const Case &c : cases) {
    for (auto tz : {TimeZoneType_UTC, TimeZoneType_LOCAL}) {
      kiv::test::LogCapture cap;
      UtcTime t;
      t.set(42);
      EXPECT_EQ(t.conv_from_date(c.date, tz), kiv::sys::Err_CANNOT_CONVERT_DATE_TO_TICKS) << c.what;
      EXPECT_EQ(t.get(), 42) << c.what;
      EXPECT_TRUE(cap.contains("conv_from_date(): Cannot convert human-readable date to ticks, Windows error code 0x"))
          << c.what;
    }
  }
  EXPECT_EQ(utc_ticks(2000, 1, 28, 0, 0, 0) + 86400 * k_tps, utc_ticks(2000, 2, 0, 0, 0, 0));
}

TEST(DateUtcTime, ConstructorFromABadDateRaises) {
  kiv::test::LogCapture cap;
  try {
    const UtcTime t(Date(2013, 0, 0, 0, 0, 60), TimeZoneType_UTC);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::sys::UtcTime::UtcTime(): Cannot construct from date.");
  }
  EXPECT_TRUE(cap.contains("ctor(): Cannot construct from date."));
  const UtcTime ok(Date(1970, 0, 0, 0, 0, 1), TimeZoneType_UTC);
  EXPECT_EQ(ok.get(), k_unix_epoch_ticks + k_tps);
}

TEST(DateUtcTime, LocalDatesFollowTheZoneAndItsDaylightSaving) {
  struct Case {
    const char *tz;
    Date local;
    Date utc;
  };
  const Case cases[] = {
      {k_cet, Date(2013, 0, 14, 12, 30, 15.25), Date(2013, 0, 14, 11, 30, 15.25)}, // winter, +1
      {k_cet, Date(2013, 6, 0, 12, 0, 0.5), Date(2013, 6, 0, 10, 0, 0.5)},        // summer, +2
      {k_cet, Date(2013, 0, 0, 0, 30, 0), Date(2012, 11, 30, 23, 30, 0)},          // over the year's end
      {k_us_east, Date(2013, 0, 14, 12, 0, 0), Date(2013, 0, 14, 17, 0, 0)},       // -5
      {k_us_east, Date(2013, 6, 0, 22, 0, 0.125), Date(2013, 6, 1, 2, 0, 0.125)},  // -4, next day in UTC
  };
  for (const Case &c : cases) {
    ScopedTimeZone zone(c.tz);
    UtcTime from_local;
    ASSERT_EQ(from_local.conv_from_date(c.local, TimeZoneType_LOCAL), 0) << c.tz << " " << printed(c.local);
    UtcTime from_utc;
    ASSERT_EQ(from_utc.conv_from_date(c.utc, TimeZoneType_UTC), 0);
    EXPECT_EQ(from_local.get(), from_utc.get()) << c.tz << " " << printed(c.local);

    const Date back(from_local, TimeZoneType_LOCAL);
    EXPECT_EQ(printed(back), printed(c.local)) << c.tz;
    EXPECT_NEAR(back.get_second(), c.local.get_second(), 1e-9);
  }
}

TEST(DateUtcTime, LocalRoundTripKeepsTheInstantToTheMillisecondAllYearRound) {
  for (const char *tz : {k_cet, k_us_east}) {
    ScopedTimeZone zone(tz);
    // Steps of 1 day, 1 h, 7 min, 13.457 s through two years.
    const std::int64_t step = ((25 * 60 + 7) * 60) * k_tps + 134'570'000;
    const std::int64_t first = utc_ticks(2012, 0, 0, 0, 0, 0);
    const std::int64_t last = utc_ticks(2014, 0, 0, 0, 0, 0);
    int checked = 0;
    for (std::int64_t ticks = first; ticks < last; ticks += step) {
      UtcTime t;
      t.set(ticks);
      Date local;
      t.conv_to_date(local, TimeZoneType_LOCAL);
      // The hour repeated when the clocks go back names two instants.
      const Date utc(t, TimeZoneType_UTC);
      const double offset_h = local.compute_duration_since(utc) / 3600.0;
      if (local.get_hour() >= 1 && local.get_hour() <= 2 && (local.get_month() == 9 || local.get_month() == 10) &&
          printed(local).substr(0, 3) == "Sun") {
        continue;
      }
      UtcTime back;
      ASSERT_EQ(back.conv_from_date(local, TimeZoneType_LOCAL), 0) << tz << " " << printed(local);
      ASSERT_EQ(back.get(), ticks / 10'000 * 10'000) << tz << " " << printed(local) << " offset " << offset_h;
      ++checked;
    }
    EXPECT_GT(checked, 600);
  }
}

TEST(DateUtcTime, SummerAndWinterOffsetsDiffer) {
  ScopedTimeZone zone(k_cet);
  const UtcTime winter(Date(2013, 1, 0, 12, 0, 0), TimeZoneType_UTC);
  const UtcTime summer(Date(2013, 7, 0, 12, 0, 0), TimeZoneType_UTC);
  EXPECT_EQ(Date(winter, TimeZoneType_LOCAL).get_hour(), 13);
  EXPECT_EQ(Date(summer, TimeZoneType_LOCAL).get_hour(), 14);
}

TEST(DateUtcTime, TicksBeforeTheCalendarsFirstDayRaise) {
  {
    kiv::test::LogCapture cap;
    const UtcTime invalid;
    Date d;
    try {
      invalid.conv_to_date(d, TimeZoneType_UTC);
      FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::sys::UtcTime::conv_to_date(): Cannot convert ticks to human-readable date.");
    }
    EXPECT_TRUE(cap.contains("conv_to_date(): Cannot convert ticks to human-readable date, Windows error 0x"));
  }
  {
    // West of Greenwich the first instant has no local date.
    ScopedTimeZone zone(k_us_east);
    kiv::test::LogCapture cap;
    UtcTime first;
    first.set(0);
    Date d;
    EXPECT_THROW(first.conv_to_date(d, TimeZoneType_LOCAL), std::runtime_error);
    UtcTime t;
    t.set(7);
    EXPECT_EQ(t.conv_from_date(Date(1601, 0, 0, 0, 0, 0), TimeZoneType_LOCAL), 0);
    EXPECT_EQ(t.get(), 5 * 3600 * k_tps);
  }
  {
    // East of it, the first local minutes lie before the first instant.
    ScopedTimeZone zone(k_cet);
    kiv::test::LogCapture cap;
    UtcTime t;
    t.set(7);
    EXPECT_EQ(t.conv_from_date(Date(1601, 0, 0, 0, 30, 0), TimeZoneType_LOCAL),
              kiv::sys::Err_CANNOT_CONVERT_LOCAL_DATE_TO_UTC);
    EXPECT_EQ(t.get(), 7);
    EXPECT_TRUE(cap.contains("UtcTime::conv_from_date(): Cannot convert local date to UTC, Windows error code 0x"));
  }
}

TEST(DateUtcTime, CurrentTimeGivesTodaysDate) {
  UtcTime now;
  UtcTime::get_current_time(now);
  const Date today(now, TimeZoneType_UTC);
  const std::time_t c_now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&c_now, &tm);
  // Only the year is compared, so that a test run at midnight does not fail.
  EXPECT_NEAR(today.get_year(), tm.tm_year + 1900, 1);
}

} // namespace
