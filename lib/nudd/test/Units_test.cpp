#include "nudd/FreqUnit.h"
#include "nudd/TimeUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string print_time(const nudd::TimeUnit &u, double s, long max_chars) {
  char buf[64];
  u.print_time(buf, s, max_chars);
  return buf;
}

TEST(TimeUnit, DefaultsToMillisecondsAt120Bpm) {
  nudd::TimeUnit u;
  EXPECT_EQ(nudd::TimeUnit::Unit_MS, u.get_unit());
  EXPECT_EQ(120.0, u.get_tempo());
  EXPECT_STREQ("ms", u.get_unit_txt());
  EXPECT_EQ("500.00", print_time(u, 0.5, 6));
  u.set_unit(nudd::TimeUnit::Unit_S);
  EXPECT_STREQ("s", u.get_unit_txt());
  EXPECT_EQ("0.5000", print_time(u, 0.5, 6)); // "%g" of 0.500005, cut
  EXPECT_DOUBLE_EQ(0.5, u.convert_time(0.5));
}

TEST(TimeUnit, PrintsBeatsAsMusicalFractions) {
  nudd::TimeUnit u;
  u.set_unit(nudd::TimeUnit::Unit_BEAT);
  EXPECT_STREQ("beat", u.get_unit_txt());
  struct Case {
    double s;
    long chars;
    const char *txt;
  };
  const Case cases[] = {
      {0.125, 6, "1/4"}, {0.75, 6, "1 1/2"}, {1.5, 6, "3"}, {0.4995, 6, "1"}, {1.7, 2, "3"}, {0.0, 6, "0"},
      {1.0 / 6.0, 6, "1/3"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.txt, print_time(u, c.s, c.chars)) << c.s;
  }
  EXPECT_DOUBLE_EQ(1.0, u.convert_time(0.5));
}

TEST(TimeUnit, ScansTimesInTheirUnit) {
  struct Case {
    long unit;
    const char *txt;
    bool ok;
    double s;
  };
  const Case cases[] = {
      {0, "250 ms", true, 0.25}, {1, "250 ms", true, 0.25}, {2, "250 MS", true, 0.25}, {1, "2 S", true, 2.0},
      {1, "1/4", true, 0.125},   {1, "1 1/2", true, 0.75},  {1, "1/0", false, 0},     {1, "-1", false, 0},
      {0, "-1", false, 0},       {2, "1/4", true, 0.001},   {0, "abc", false, 0},     {1, "abc", false, 0},
      {2, "abc", false, 0},      {1, "3", true, 1.5},       {1, "1/-2", false, 0},
  };
  for (const Case &c : cases) {
    nudd::TimeUnit u;
    u.set_unit(c.unit);
    bool ok = !c.ok;
    const double s = u.scan_time(c.txt, &ok);
    EXPECT_EQ(c.ok, ok) << c.txt << " in unit " << c.unit;
    if (c.ok) {
      EXPECT_NEAR(c.s, s, 1e-12) << c.txt;
    }
  }
}

TEST(TimeUnit, IgnoresATempoThatIsNotPositive) {
  nudd::TimeUnit u;
  u.set_tempo(90.0);
  u.set_tempo(0.0);
  u.set_tempo(-5.0);
  u.set_tempo(std::numeric_limits<double>::quiet_NaN());
  u.set_tempo(std::numeric_limits<double>::infinity());
  EXPECT_EQ(90.0, u.get_tempo());
  EXPECT_DOUBLE_EQ(1.5, u.convert_time_to_beats(1.0));
  EXPECT_DOUBLE_EQ(2.0, u.convert_beats_to_time(3.0));
  u.set_unit(7);
  EXPECT_EQ(nudd::TimeUnit::Unit_MS, u.get_unit());
}

TEST(TimeUnit, HugeOrNonFiniteBeatsStillPrint) {
  nudd::TimeUnit u;
  u.set_unit(nudd::TimeUnit::Unit_BEAT);
  EXPECT_EQ("1e+30", print_time(u, 5e29, 8));
  EXPECT_EQ("inf", print_time(u, std::numeric_limits<double>::infinity(), 8));
}

TEST(FreqUnit, ParsesNoteNames) {
  struct Case {
    const char *txt;
    bool ok;
    double hz;
  };
  const Case cases[] = {
      {"A5", true, 440.0}, {"a 5", true, 440.0},   {"C#5", true, 277.1826}, {"#C5", true, 277.1826},
      {"H5", false, 0},    {"C12", false, 0},      {"C", false, 0},         {"C99999999999999", false, 0},
      {"C0", true, 8.1758},
  };
  for (const Case &c : cases) {
    bool ok = !c.ok;
    const double hz = nudd::FreqUnit::scan_freq_nt(c.txt, &ok);
    EXPECT_EQ(c.ok, ok) << c.txt;
    if (c.ok) {
      EXPECT_NEAR(c.hz, hz, 1e-3) << c.txt;
    }
  }
  nudd::FreqUnit f;
  f.set_unit(nudd::FreqUnit::Unit_NOTE);
  bool ok = false;
  EXPECT_NEAR(440.0, f.scan_freq("A5", &ok), 1e-9);
  EXPECT_TRUE(ok);
}

TEST(FreqUnit, PrintsHertzAndNotes) {
  char buf[16];
  struct Case {
    double hz;
    const char *txt;
  };
  const Case cases[] = {{999.4, "999.4"}, {999.5, "1000"}, {12.3456, "12.34"}, {440.0, "440.0"}};
  for (const Case &c : cases) {
    nudd::FreqUnit::print_freq_hz(buf, c.hz, sizeof(buf));
    EXPECT_STREQ(c.txt, buf) << c.hz;
  }
  nudd::FreqUnit f;
  EXPECT_STREQ("Hz", f.get_unit_txt());
  f.set_unit(nudd::FreqUnit::Unit_NOTE);
  EXPECT_STREQ("", f.get_unit_txt());
  f.print_freq(buf, 440.0, sizeof(buf));
  EXPECT_STREQ("A 5", buf);
  f.print_freq(buf, nudd::FreqUnit::convert_note_to_hertz(60), sizeof(buf));
  EXPECT_STREQ("C 5", buf);
  f.print_freq(buf, 1.0, sizeof(buf)); // below note 0
  EXPECT_STREQ("C 0", buf);
  f.print_freq(buf, -3.0, sizeof(buf));
  EXPECT_STREQ("C 0", buf);
  EXPECT_NEAR(69.0, f.convert_freq(440.0), 1e-12);
}

TEST(FreqUnit, ScansHertz) {
  nudd::FreqUnit f;
  bool ok = false;
  EXPECT_DOUBLE_EQ(250.5, f.scan_freq("250.5 Hz", &ok));
  EXPECT_TRUE(ok);
  f.scan_freq("Hz", &ok);
  EXPECT_FALSE(ok);
}

} // namespace
