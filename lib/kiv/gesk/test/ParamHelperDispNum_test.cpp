#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/smev/Err.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>

namespace {

using kiv::gesk::ParamHelperDispNum;

ParamHelperDispNum make(ParamHelperDispNum::Preset preset, double lo, double hi) {
  ParamHelperDispNum h;
  h.set_preset(preset);
  h.set_range(lo, hi);
  return h;
}

std::string to_str(const ParamHelperDispNum &h, double v, long max_len = 63) {
  char txt[64] = "garbage";
  EXPECT_EQ(0, h.conv_to_str(v, txt, max_len));
  return txt;
}

TEST(ParamHelperDispNum, PrintsValuesOfEachPreset) {
  struct Case {
    ParamHelperDispNum::Preset preset;
    double val;
    const char *expected;
  };
  const Case case_arr[] = {
      {ParamHelperDispNum::Preset_DB, 1.0, "0"},
      {ParamHelperDispNum::Preset_DB, 0.0, "-\xE2\x88\x9E"},
      {ParamHelperDispNum::Preset_FLOAT_PERCENT, 0.25, "25"},
      {ParamHelperDispNum::Preset_MIDI_NOTE, 60, "C 5"},
      {ParamHelperDispNum::Preset_MIDI_NOTE, 61, "C#5"},
      {ParamHelperDispNum::Preset_MIDI_NOTE, 59, "B 4"},
      {ParamHelperDispNum::Preset_MIDI_NOTE, -1, "B -1"},
      {ParamHelperDispNum::Preset_FREQ_NOTE, 440, "A 5"},
      {ParamHelperDispNum::Preset_INT_BASE_1, 2.4, "3"},
      {ParamHelperDispNum::Preset_RATIO_STD, 4, "4:1"},
      {ParamHelperDispNum::Preset_RATIO_STD, 0.5, "1:2"},
      {ParamHelperDispNum::Preset_RATIO_STD, 0, "0"},
      {ParamHelperDispNum::Preset_RATIO_INV, 0, "\xE2\x88\x9E"},
      {ParamHelperDispNum::Preset_RATIO_INV, 0.25, "4:1"},
      {ParamHelperDispNum::Preset_RATIO_INV, 4, "1:4"},
      {ParamHelperDispNum::Preset_FRAC_STD, 0.5, "1/2"},
      {ParamHelperDispNum::Preset_FRAC_STD, 1.75, "1 3/4"},
      {ParamHelperDispNum::Preset_FRAC_STD, 3, "3"},
      {ParamHelperDispNum::Preset_FRAC_STD, 0, "0"},
  };
  for (const Case &c : case_arr) {
    const ParamHelperDispNum h = make(c.preset, -1000, 1000);
    EXPECT_EQ(c.expected, to_str(h, c.val)) << "preset " << int(c.preset) << " value " << c.val;
  }
}

TEST(ParamHelperDispNum, DecibelsOfHalfGainAndNegativeScaleSign) {
  ParamHelperDispNum h = make(ParamHelperDispNum::Preset_DB, 0, 10);
  EXPECT_NEAR(-6.0206, std::strtod(to_str(h, 0.5).c_str(), nullptr), 1e-4);
  h.set_scale(-1);
  EXPECT_EQ("+\xE2\x88\x9E", to_str(h, 0));
}

TEST(ParamHelperDispNum, FractionsFitTheRoom) {
  const ParamHelperDispNum h = make(ParamHelperDispNum::Preset_FRAC_STD, 0, 10);
  EXPECT_EQ("1/3", to_str(h, 0.333, 8));
  EXPECT_EQ("1", to_str(h, 0.999, 8));
  EXPECT_EQ("1/3", ParamHelperDispNum::print_frac(0.333, 8));
}

TEST(ParamHelperDispNum, TextIsCutToTheRoom) {
  ParamHelperDispNum h = make(ParamHelperDispNum::Preset_FLOAT_STD, 0, 1000);
  h.set_print_format("%1% units");
  char txt[8];
  std::memset(txt, 'x', sizeof(txt));
  EXPECT_EQ(0, h.conv_to_str(123, txt, 5));
  EXPECT_STREQ("123 u", txt);
}

TEST(ParamHelperDispNum, UnprintableValuesFail) {
  struct Case {
    ParamHelperDispNum::Preset preset;
    double val;
  };
  const Case case_arr[] = {
      {ParamHelperDispNum::Preset_DB, -0.5},
      {ParamHelperDispNum::Preset_MULT_CENTS, -2},
      {ParamHelperDispNum::Preset_FLOAT_STD, INFINITY},
      {ParamHelperDispNum::Preset_FLOAT_STD, NAN},
      {ParamHelperDispNum::Preset_INT_BASE_0, 1e300},
      {ParamHelperDispNum::Preset_MIDI_NOTE, 1e300},
  };
  for (const Case &c : case_arr) {
    const ParamHelperDispNum h = make(c.preset, -10, 10);
    char txt[32] = "garbage";
    EXPECT_EQ(kiv::smev::Err_CANNOT_CONVERT_VALUE, h.conv_to_str(c.val, txt, 31)) << c.val;
    EXPECT_STREQ("", txt);
  }
}

TEST(ParamHelperDispNum, ParsesTextsOfEachPreset) {
  struct Case {
    ParamHelperDispNum::Preset preset;
    double lo;
    double hi;
    const char *txt;
    double expected;
  };
  const Case case_arr[] = {
      {ParamHelperDispNum::Preset_DB, 0, 10, "-\xE2\x88\x9E", 0},
      {ParamHelperDispNum::Preset_DB, 0, 10, "-oo", 0},
      {ParamHelperDispNum::Preset_DB, 0, 10, "\xE2\x88\x9E", 0},
      {ParamHelperDispNum::Preset_DB, 0, 10, "-6", std::pow(10, -6.0 / 20)},
      {ParamHelperDispNum::Preset_FLOAT_PERCENT, 0, 1, "150", 1},
      {ParamHelperDispNum::Preset_FLOAT_PERCENT, 0, 1, "25 %", 0.25},
      {ParamHelperDispNum::Preset_MIDI_NOTE, 0, 127, "C#5", 61},
      {ParamHelperDispNum::Preset_MIDI_NOTE, 0, 127, "A5", 69},
      {ParamHelperDispNum::Preset_MIDI_NOTE, 0, 127, "C 5", 60},
      {ParamHelperDispNum::Preset_INT_BASE_1, 0, 127, "5", 4},
      {ParamHelperDispNum::Preset_FRAC_STD, 0, 10, "1 1/2", 1.5},
      {ParamHelperDispNum::Preset_FRAC_STD, 0, 10, "3/4", 0.75},
      {ParamHelperDispNum::Preset_RATIO_STD, 0, 10, "4:1", 4},
      {ParamHelperDispNum::Preset_RATIO_INV, 0, 10, "4:1", 0.25},
      {ParamHelperDispNum::Preset_RATIO_INV, 0, 10, "\xE2\x88\x9E", 0},
      {ParamHelperDispNum::Preset_RATIO_STD, 0, 10, "2", 2},
  };
  for (const Case &c : case_arr) {
    const ParamHelperDispNum h = make(c.preset, c.lo, c.hi);
    double v = -123;
    EXPECT_EQ(0, h.conv_from_str(c.txt, v)) << c.txt;
    EXPECT_NEAR(c.expected, v, 1e-9) << c.txt;
  }
}

TEST(ParamHelperDispNum, UnreadableTextsFailAndKeepTheValue) {
  struct Case {
    ParamHelperDispNum::Preset preset;
    const char *txt;
  };
  const Case case_arr[] = {
      {ParamHelperDispNum::Preset_FLOAT_STD, ""},
      {ParamHelperDispNum::Preset_FLOAT_STD, "abc"},
      {ParamHelperDispNum::Preset_FLOAT_STD, "1e999"},
      {ParamHelperDispNum::Preset_INT_BASE_0, ""},
      {ParamHelperDispNum::Preset_MIDI_NOTE, ""},
      {ParamHelperDispNum::Preset_MIDI_NOTE, "H5"},
      {ParamHelperDispNum::Preset_MIDI_NOTE, "C"},
      {ParamHelperDispNum::Preset_MIDI_NOTE, "C99999999999"},
      {ParamHelperDispNum::Preset_FRAC_STD, ""},
      {ParamHelperDispNum::Preset_FRAC_STD, "1/0"},
      {ParamHelperDispNum::Preset_FRAC_STD, "1 1/0"},
      {ParamHelperDispNum::Preset_RATIO_STD, ""},
      {ParamHelperDispNum::Preset_RATIO_INV, ""},
      {ParamHelperDispNum::Preset_RATIO_STD, ":"},
      {ParamHelperDispNum::Preset_RATIO_STD, "\xE2\x88\x9E"},
      {ParamHelperDispNum::Preset_RATIO_STD, "4:0"},
      {ParamHelperDispNum::Preset_RATIO_STD, "x:1"},
  };
  for (const Case &c : case_arr) {
    const ParamHelperDispNum h = make(c.preset, -1000, 1000);
    double v = -123;
    EXPECT_EQ(kiv::smev::Err_CANNOT_CONVERT_VALUE, h.conv_from_str(c.txt, v)) << c.txt;
    EXPECT_EQ(-123, v) << c.txt;
  }
}

TEST(ParamHelperDispNum, RangeChecks) {
  ParamHelperDispNum h = make(ParamHelperDispNum::Preset_DB, 0, 10);
  EXPECT_TRUE(h.is_ok());
  h.set_range(-1, 10);
  EXPECT_FALSE(h.is_ok());
  h.set_log(false);
  EXPECT_TRUE(h.is_ok());
  h.set_range(1, 1);
  EXPECT_FALSE(h.is_ok());
}

TEST(ParamHelperDispNum, FrequencyNoteOffsetIsComputed) {
  ParamHelperDispNum h = make(ParamHelperDispNum::Preset_FREQ_NOTE, 1, 20000);
  double v = 0;
  EXPECT_EQ(0, h.conv_from_str("A5", v));
  EXPECT_NEAR(440.0, v, 1e-9);
}

} // namespace
