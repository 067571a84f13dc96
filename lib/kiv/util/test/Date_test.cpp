#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Date.h"
#include "kiv/util/Err.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::util::Date;

std::string printed(const Date &d) {
  char text[Date::PRINT_LEN_MAX + 1];
  std::memset(text, '#', sizeof(text));
  d.print(text);
  return text;
}

void expect_fields(const Date &d, int year, int month, int day, int hour, int minute, double second) {
  EXPECT_EQ(d.get_year(), year);
  EXPECT_EQ(d.get_month(), month);
  EXPECT_EQ(d.get_day(), day);
  EXPECT_EQ(d.get_hour(), hour);
  EXPECT_EQ(d.get_minute(), minute);
  EXPECT_DOUBLE_EQ(d.get_second(), second);
}

TEST(Date, DefaultIsMidnightOfTheFirstOfJanuary2000) {
  const Date d;
  expect_fields(d, 2000, 0, 0, 0, 0, 0.0);
  EXPECT_EQ(printed(d), "Sat Jan 01 00:00:00 2000");
}

TEST(Date, PrintsTheFixedTwentyFourCharacterForm) {
  struct Case {
    Date date;
    const char *text;
  };
  const Case cases[] = {
      {Date(2013, 0, 0, 13, 4, 5.7), "Tue Jan 01 13:04:05 2013"},
      {Date(1970, 0, 0, 0, 0, 0), "Thu Jan 01 00:00:00 1970"},
      {Date(2000, 1, 28, 23, 59, 59.999), "Tue Feb 29 23:59:59 2000"},
      {Date(1999, 11, 30, 9, 8, 7), "Fri Dec 31 09:08:07 1999"},
      {Date(999, 5, 14, 0, 0, 0), "Sat Jun 15 00:00:00 0999"},
      {Date(12345, 6, 3, 1, 2, 3), "Wed Jul 04 01:02:03 2345"}, // last four digits
  };
  for (const Case &c : cases) {
    EXPECT_EQ(printed(c.date), c.text);
  }
}

TEST(Date, FieldsSetOutOfRangeStillPrintTwentyFourCharacters) {
  const Date cases[] = {
      Date(2013, 17, 0, 0, 0, 0),       Date(2013, -1, 0, 0, 0, 0),     Date(2013, 0, 0, 123, 4567, 98765.0),
      Date(-5, 0, 0, -3, -4, -5.5),     Date(2013, 0, -40, 0, 0, 0),    Date(2013, 0, 0, 0, 0, 1e300),
  };
  for (const Date &d : cases) {
    const std::string text = printed(d);
    EXPECT_EQ(text.size(), 24u) << text;
  }
}

TEST(Date, ReadsItsTextFormBackWithWholeSeconds) {
  Date d;
  EXPECT_EQ(d.set("Tue Jan 01 13:04:05 2013"), 0);
  expect_fields(d, 2013, 0, 0, 13, 4, 5.0);
  // The day's name and the separators are not checked.
  EXPECT_EQ(d.set("xxx Dec_31/23-59=59_1999"), 0);
  expect_fields(d, 1999, 11, 30, 23, 59, 59.0);
  const Date from_text("Sat Jul 04 01:02:03 2015");
  expect_fields(from_text, 2015, 6, 3, 1, 2, 3.0);
}

TEST(Date, TwentyNinthOfFebruaryIsReadOnlyInLeapYears) {
  struct Case {
    const char *text;
    int expected;
  };
  const Case cases[] = {
      {"Tue Feb 29 00:00:00 2000", 0},
      {"Sun Feb 29 00:00:00 2004", 0},
      {"Thu Feb 29 00:00:00 1900", kiv::util::Err_INVALID_DATE_STRING},
      {"Thu Feb 29 00:00:00 2013", kiv::util::Err_INVALID_DATE_STRING},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture cap;
    Date d;
    EXPECT_EQ(d.set(c.text), c.expected) << c.text;
    EXPECT_EQ(cap.contains("ctor(): Invalid day"), c.expected != 0) << c.text;
  }
  EXPECT_EQ(kiv::util::Err_INVALID_DATE_STRING, -3995);
}

TEST(Date, BadFieldsAreLoggedAndKeepTheFieldsReadBefore) {
  struct Case {
    const char *text;
    const char *message;
    int year, month, day, hour, minute; // expected afterwards, from Date(1, 1, 1, 1, 1, 1)
  };
  const Case cases[] = {
      {"Tue Jxn 01 13:04:05 2013", "ctor(): Invalid month", 2013, 1, 1, 1, 1},
      {"Tue jan 01 13:04:05 2013", "ctor(): Invalid month", 2013, 1, 1, 1, 1},
      {"Tue Jan 00 13:04:05 2013", "ctor(): Invalid day", 2013, 0, 1, 1, 1},
      {"Tue Apr 31 13:04:05 2013", "ctor(): Invalid day", 2013, 3, 1, 1, 1},
      {"Tue Jan xx 13:04:05 2013", "ctor(): Invalid day", 2013, 0, 1, 1, 1},
      {"Tue Jan 01 24:04:05 2013", "ctor(): Invalid hour", 2013, 0, 0, 1, 1},
      {"Tue Jan 01 -1:04:05 2013", "ctor(): Invalid hour", 2013, 0, 0, 1, 1},
      {"Tue Jan 01 13:60:05 2013", "ctor(): Invalid minute", 2013, 0, 0, 13, 1},
      {"Tue Jan 01 13:04:60 2013", "ctor(): Invalid second", 2013, 0, 0, 13, 4},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture cap;
    Date d(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(d.set(c.text), kiv::util::Err_INVALID_DATE_STRING) << c.text;
    EXPECT_TRUE(cap.contains(c.message)) << c.text;
    ASSERT_FALSE(cap.lines().empty());
    EXPECT_EQ(cap.lines().front().level, 2);
    EXPECT_EQ(d.get_year(), c.year) << c.text;
    EXPECT_EQ(d.get_month(), c.month) << c.text;
    EXPECT_EQ(d.get_day(), c.day) << c.text;
    EXPECT_EQ(d.get_hour(), c.hour) << c.text;
    EXPECT_EQ(d.get_minute(), c.minute) << c.text;
  }
}

TEST(Date, ShortTextIsRefusedWithoutReadingPastItsEnd) {
  const std::string full = "Tue Jan 01 13:04:05 2013";
  for (std::size_t n = 0; n < full.size(); ++n) {
    // Exactly sized on the heap, so that a read past the zero is caught.
    std::unique_ptr<char[]> text(new char[n + 1]);
    std::memcpy(text.get(), full.data(), n);
    text[n] = '\0';
    kiv::test::LogCapture cap;
    Date d(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(d.set(text.get()), kiv::util::Err_INVALID_DATE_STRING) << n;
    EXPECT_TRUE(cap.contains("Date::set(): Text shorter than 24 characters.")) << n;
    expect_fields(d, 1, 1, 1, 1, 1, 1.0);
  }
  Date d;
  EXPECT_EQ(d.set(nullptr), kiv::util::Err_INVALID_DATE_STRING);
}

TEST(Date, TextConstructorRaisesOnABadText) {
  kiv::test::LogCapture cap;
  try {
    const Date d("Tue Jan 01 13:04:05");
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::sys::Date::Date(): Invalid string.");
  }
  EXPECT_THROW(Date("Tue Jan 32 13:04:05 2013"), std::runtime_error);
}

TEST(Date, BinaryFormIsSixteenBigEndianBytesAndReadsBack) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  const Date d(2013, 11, 30, 23, 59, 1.5);
  d.write(out);
  const std::vector<std::uint8_t> expected = {0x00, 0x00, 0x07, 0xDD, 11, 30, 23, 59,
                                              0x3F, 0xF8, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);

  kiv::util::BinaryStreamInput in(bytes);
  Date back;
  EXPECT_EQ(back.read(in), 0);
  expect_fields(back, 2013, 11, 30, 23, 59, 1.5);
  EXPECT_TRUE(in.empty());
}

TEST(Date, TruncatedBinaryFormNamesTheFirstMissingField) {
  const std::vector<std::uint8_t> full = {0x00, 0x00, 0x07, 0xDD, 11, 30, 23, 59,
                                          0x3F, 0xF8, 0, 0, 0, 0, 0, 0};
  struct Case {
    std::size_t len;
    const char *message;
  };
  const Case cases[] = {
      {0, "Date: Error while reading _year"},  {3, "Date: Error while reading _year"},
      {4, "Date: Error while reading _month"}, {5, "Date: Error while reading _day"},
      {6, "Date: Error while reading _hour"},  {7, "Date: Error while reading _minute"},
      {8, "Date: Error while reading _second"}, {15, "Date: Error while reading _second"},
  };
  for (const Case &c : cases) {
    const std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<long>(c.len));
    kiv::util::BinaryStreamInput in(part);
    kiv::test::LogCapture cap;
    Date d(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(d.read(in), kiv::util::Err_EOS) << c.len;
    EXPECT_TRUE(cap.contains(c.message)) << c.len;
    if (c.len >= 4) {
      EXPECT_EQ(d.get_year(), 2013) << c.len; // read before the failure
    }
    if (c.len >= 8) {
      EXPECT_EQ(d.get_minute(), 59) << c.len;
    }
  }
}

TEST(Date, LeapYearsFollowTheGregorianRule) {
  struct Case {
    int year;
    bool leap;
  };
  const Case cases[] = {{2000, true}, {1900, false}, {2012, true},  {2013, false}, {0, true},
                        {-4, true},   {-1, false},   {-100, false}, {-400, true},  {2100, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(Date::is_bissextile_year(c.year), c.leap) << c.year;
    EXPECT_EQ(Date::get_days_per_month(c.year, 1), c.leap ? 29 : 28) << c.year;
  }
  EXPECT_EQ(Date::get_days_per_month(2013, 3), 30);
  EXPECT_EQ(Date::get_days_per_month(2013, 11), 31);
  // Months outside 0-11 belong to the neighbouring years.
  EXPECT_EQ(Date::get_days_per_month(2011, 13), 29);
  EXPECT_EQ(Date::get_days_per_month(2013, -1), 31);
}

TEST(Date, DayCountsMatchTheProlepticGregorianCalendar) {
  EXPECT_EQ(Date::compute_nbr_days_from_christ(0, 0, 0), 0);
  EXPECT_EQ(Date::compute_nbr_days_from_christ(2013, 0, 0), 735234);
  EXPECT_EQ(Date::compute_day_of_the_year(2012, 11, 30), 365);
  EXPECT_EQ(Date::compute_day_of_the_year(2013, 2, 0), 59);

  // Every day from 1 January of year -1000 to the end of 3000, against the standard calendar.
  using namespace std::chrono;
  const long offset_1970 = 719528; // days from 1 January of year 0 to 1970-01-01
  long expected = Date::compute_nbr_days_from_christ(-1000, 0, 0);
  for (sys_days day = sys_days(year(-1000) / January / 1); day <= sys_days(year(3000) / December / 31);
       day += days(1)) {
    const year_month_day ymd(day);
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    const int d = static_cast<int>(static_cast<unsigned>(ymd.day())) - 1;
    const long count = Date::compute_nbr_days_from_christ(y, m, d);
    ASSERT_EQ(count, day.time_since_epoch().count() + offset_1970) << y << "-" << m << "-" << d;
    ASSERT_EQ(count, expected);
    ++expected;

    int y2 = 0;
    int m2 = 0;
    int d2 = 0;
    Date::make_date_w_nbr_days_from_christ(y2, m2, d2, count);
    ASSERT_EQ(y2, y) << count;
    ASSERT_EQ(m2, m) << count;
    ASSERT_EQ(d2, d) << count;
  }
}

TEST(Date, DayOfTheWeekFollowsTheDayCount) {
  // 1 January of year 0 (proleptic) was a Saturday.
  EXPECT_EQ(printed(Date(0, 0, 0, 0, 0, 0)).substr(0, 3), "Sat");
  EXPECT_EQ(printed(Date(-1, 11, 30, 0, 0, 0)).substr(0, 3), "Fri");
  EXPECT_EQ(printed(Date(2024, 6, 17, 0, 0, 0)).substr(0, 3), "Thu");
}

TEST(Date, DurationIsTheDifferenceInSeconds) {
  const Date d(2013, 0, 30, 13, 4, 5.25);
  EXPECT_DOUBLE_EQ(d.compute_duration_since(d), 0.0);
  Date next_day = d;
  next_day.add_time(0, 0, 1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(next_day.compute_duration_since(d), 86400.0);
  EXPECT_DOUBLE_EQ(d.compute_duration_since(next_day), -86400.0);
  EXPECT_DOUBLE_EQ(Date(2013, 1, 0, 0, 0, 0).compute_duration_since(Date(2012, 11, 31 - 1, 23, 59, 59.5)),
                   31.0 * 86400.0 + 0.5);
}

TEST(Date, AddingTimeCarriesIntoTheLargerFields) {
  struct Case {
    Date start;
    int years, months, days, hours, minutes;
    double seconds;
    Date expected;
  };
  const Case cases[] = {
      {Date(2013, 0, 30, 0, 0, 0), 0, 1, 0, 0, 0, 0, Date(2013, 2, 2, 0, 0, 0)},           // 31 Jan + 1 month
      {Date(2000, 0, 0, 0, 0, 30), 0, 0, 0, 0, 0, -90, Date(1999, 11, 30, 23, 59, 0)},     // -90 s
      {Date(2012, 1, 28, 12, 0, 0), 1, 0, 0, 0, 0, 0, Date(2013, 2, 0, 12, 0, 0)},         // 29 Feb + 1 year
      {Date(2013, 11, 31 - 1, 23, 59, 59.5), 0, 0, 0, 0, 0, 0.5, Date(2014, 0, 0, 0, 0, 0)},
      {Date(2013, 0, 0, 0, 0, 0), 0, -1, 0, 0, 0, 0, Date(2012, 11, 0, 0, 0, 0)},
      {Date(2013, 0, 0, 0, 0, 0), 0, 25, 0, 0, 0, 0, Date(2015, 1, 0, 0, 0, 0)},
      {Date(2013, 0, 0, 0, 0, 0), 0, 0, 0, -25, 0, 0, Date(2012, 11, 29, 23, 0, 0)},
      {Date(2013, 0, 0, 0, 0, 0), 0, 0, 365, 0, 0, 0, Date(2014, 0, 0, 0, 0, 0)},
      {Date(2013, 0, 0, 0, 0, 0), 0, 0, 0, 0, 1500, 0, Date(2013, 0, 1, 1, 0, 0)},
      {Date(2013, 0, 0, 0, 0, 0), 0, 0, 0, 0, 0, -1e-18, Date(2013, 0, 0, 0, 0, 0)}, // rest rounds to 60 s
  };
  for (const Case &c : cases) {
    Date d = c.start;
    d.add_time(c.years, c.months, c.days, c.hours, c.minutes, c.seconds);
    EXPECT_EQ(printed(d), printed(c.expected)) << printed(c.start);
    EXPECT_EQ(d.get_hour(), c.expected.get_hour());
    EXPECT_GE(d.get_second(), 0.0);
    EXPECT_LT(d.get_second(), 60.0);
    EXPECT_NEAR(d.get_second(), c.expected.get_second(), 1e-9) << printed(c.start);
  }
}

} // namespace
