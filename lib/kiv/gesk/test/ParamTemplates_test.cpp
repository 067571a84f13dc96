#include "kiv/gesk/ParamMapLog.h"
#include "kiv/gesk/ParamMapLogPiecewise.h"
#include "kiv/gesk/ParamTplEnum.h"
#include "kiv/gesk/ParamTplInt.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplLog.h"
#include "kiv/gesk/ParamTplPan.h"
#include "kiv/gesk/ParamTplVol.h"
#include "kiv/smev/Err.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using kiv::gesk::ParamDescInterface;
using kiv::gesk::ParamInterface;
using kiv::smev::PluginDsp;

double norm_to_nat(const ParamDescInterface &p, double norm) {
  double nat = -123;
  EXPECT_EQ(0, p.conv_norm_to_nat(norm, nat));
  return nat;
}

double nat_to_norm(const ParamDescInterface &p, double nat) {
  double norm = -123;
  EXPECT_EQ(0, p.conv_nat_to_norm(nat, norm));
  return norm;
}

std::string to_str(const ParamDescInterface &p, double val) {
  char txt[64] = "garbage";
  EXPECT_EQ(0, p.conv_to_str(val, txt, 63));
  return txt;
}

TEST(ParamTplInt, MapsRoundsAndParses) {
  const kiv::gesk::ParamTplInt p14(1, 4, "Mode", "", 0, "%1%");
  EXPECT_EQ(1, norm_to_nat(p14, 0));
  EXPECT_EQ(4, norm_to_nat(p14, 1));
  EXPECT_EQ(3, norm_to_nat(p14, 0.5));
  EXPECT_EQ(1.0, nat_to_norm(p14, 4));
  EXPECT_EQ("3", to_str(p14, 2.6));

  const kiv::gesk::ParamTplInt p112(1, 12, "Months", "", 0, "%1% m");
  struct Case {
    const char *txt;
    int ret;
    double val;
  };
  const Case case_arr[] = {
      {"7", 0, 7}, {"20", 0, 12}, {"-5", 0, 1}, {"x", kiv::smev::Err_CANNOT_CONVERT_VALUE, -1}, {"", kiv::smev::Err_CANNOT_CONVERT_VALUE, -1},
  };
  for (const Case &c : case_arr) {
    double v = -1;
    EXPECT_EQ(c.ret, p112.conv_from_str(c.txt, v)) << c.txt;
    EXPECT_EQ(c.val, v) << c.txt;
  }
  EXPECT_EQ("7 m", to_str(p112, 7));

  ParamInterface::Prop prop;
  EXPECT_EQ(0, p112.get_prop(prop));
  EXPECT_EQ(1, prop._min_val);
  EXPECT_EQ(12, prop._max_val);
  EXPECT_EQ(PluginDsp::ParamRange_DISCRETE, prop._time_range);
  EXPECT_EQ(PluginDsp::ParamRange_DISCRETE, prop._val_range);
  EXPECT_EQ(PluginDsp::ParamPublicVal_NATURAL, prop._val_public);
}

TEST(ParamTplEnum, MapsAndFindsNamesInTexts) {
  const kiv::gesk::ParamTplEnum p("Off\nOn", "Switch", "", 0, "%1%");
  EXPECT_EQ(0, norm_to_nat(p, 0.49));
  EXPECT_EQ(1, norm_to_nat(p, 0.5));
  EXPECT_EQ(1.0, nat_to_norm(p, 1));
  EXPECT_EQ("On", to_str(p, 1));
  struct Case {
    const char *txt;
    int ret;
    double val;
  };
  const Case case_arr[] = {
      {"on", 0, 1},  {"Turn ON", 0, 1}, {"1", 0, 1}, {"off", 0, 0},
      {"2", kiv::smev::Err_CANNOT_CONVERT_VALUE, -1}, {"-1", kiv::smev::Err_CANNOT_CONVERT_VALUE, -1},
  };
  for (const Case &c : case_arr) {
    double v = -1;
    EXPECT_EQ(c.ret, p.conv_from_str(c.txt, v)) << c.txt;
    EXPECT_EQ(c.val, v) << c.txt;
  }
  const kiv::gesk::ParamTplEnum wave("Sine\nSine Sync", "Wave", "", 0, "%1%");
  double v = -1;
  EXPECT_EQ(0, wave.conv_from_str("Sine Sync", v));
  EXPECT_EQ(0, v);
  EXPECT_EQ(1, wave.get_val_max());
}

TEST(ParamTplEnum, ValueOutsideTheListPrintsNothing) {
  const kiv::gesk::ParamTplEnum p("Off\nOn", "Switch", "", 0, "%1%");
  for (const double val : {-1.0, 2.0, 1e300}) {
    char txt[16] = "garbage";
    EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, p.conv_to_str(val, txt, 15)) << val;
    EXPECT_STREQ("", txt);
  }
}

TEST(ParamTemplates, EmptyRangesConvertToZero) {
  const kiv::gesk::ParamTplLin lin(3, 3, "L", "", 0, "%1%");
  const kiv::gesk::ParamTplInt integer(5, 5, "I", "", 0, "%1%");
  const kiv::gesk::ParamTplEnum one("Only", "E", "", 0, "%1%");
  const ParamDescInterface *const p_arr[] = {&lin, &integer, &one};
  for (const ParamDescInterface *p : p_arr) {
    const double norm = nat_to_norm(*p, 3);
    EXPECT_EQ(0.0, norm);
  }
}

TEST(ParamTplLin, MapsLinearlyAndClampsTexts) {
  kiv::gesk::ParamTplLin p(-12, 12, "Band %1% Gain", "dB", 2, "%1%");
  EXPECT_EQ(-6, norm_to_nat(p, 0.25));
  EXPECT_EQ(0.75, nat_to_norm(p, 6));
  double v = 0;
  EXPECT_EQ(0, p.conv_from_str("40", v));
  EXPECT_EQ(12, v);
  p.set_dir(PluginDsp::ParamDir_IN);
  p.set_type(PluginDsp::ParamType_GAIN);
  ParamInterface::Prop prop;
  EXPECT_EQ(0, p.get_prop(prop));
  EXPECT_EQ("Band 2 Gain", prop._name);
  EXPECT_EQ("dB", prop._unit);
  EXPECT_EQ(PluginDsp::ParamDir_IN, prop._dir);
  EXPECT_EQ(PluginDsp::ParamType_GAIN, prop._type);
  EXPECT_EQ(PluginDsp::ParamPublicVal_NATURAL, prop._val_public);
  EXPECT_EQ(PluginDsp::ParamRange_CONTINUOUS, prop._val_range);
  EXPECT_EQ(-12, prop._min_val);
  EXPECT_EQ(12, prop._max_val);
}

TEST(ParamTplVol, CurveAndDecibelTexts) {
  const kiv::gesk::ParamTplVol p("V\nVol\nVolume", 10, 4, 0, "%1%");
  EXPECT_EQ(0, norm_to_nat(p, 0));
  EXPECT_NEAR(10, norm_to_nat(p, 1), 1e-12);
  EXPECT_NEAR(std::log10(1 + 0.1 * 9999) / 4, nat_to_norm(p, 1.0), 1e-12);
  EXPECT_NEAR(0.750, nat_to_norm(p, 1.0), 1e-3);
  EXPECT_EQ("-\xE2\x88\x9E", to_str(p, 0));
  double v = -1;
  EXPECT_EQ(0, p.conv_from_str("\xE2\x88\x9E", v));
  EXPECT_EQ(0, v);
  EXPECT_EQ(0, p.conv_from_str("0", v));
  EXPECT_NEAR(nat_to_norm(p, 1.0), v, 1e-12);
  EXPECT_EQ(0, p.conv_from_str("+100", v));
  EXPECT_EQ(1, v);
  EXPECT_EQ(0, p.get_val_min());
  EXPECT_EQ(10, p.get_val_max());

  ParamInterface::Prop prop;
  EXPECT_EQ(0, p.get_prop(prop));
  EXPECT_EQ("dB", prop._unit);
  EXPECT_EQ(PluginDsp::ParamPredef_VOLUME, prop._predef);
  EXPECT_EQ(PluginDsp::ParamType_LIN_VOLUME, prop._type);
  EXPECT_EQ(PluginDsp::ParamPublicVal_NORMALISED, prop._val_public);
  EXPECT_EQ(10, prop._max_val);
}

TEST(ParamTplLog, MapsFrequenciesLogarithmically) {
  const kiv::gesk::ParamTplLog p(20, 20000, "Freq", "Hz", 0, "%1%");
  EXPECT_NEAR(632.46, norm_to_nat(p, 0.5), 0.01);
  EXPECT_NEAR(1.0 / 3, nat_to_norm(p, 200), 1e-12);
  EXPECT_EQ(20000, norm_to_nat(p, 2));
  EXPECT_EQ(0, nat_to_norm(p, -5));
  double v = -1;
  EXPECT_EQ(0, p.conv_from_str("200", v));
  EXPECT_NEAR(1.0 / 3, v, 1e-12);
  EXPECT_EQ(0, p.get_val_min());
  EXPECT_EQ(1, p.get_val_max());
}

TEST(ParamMapLog, NonPositiveEndKeepsTheMappingWithAnErrorLine) {
  kiv::gesk::ParamMapLog m;
  m.config(20, 20000);
  kiv::test::LogCapture cap;
  m.config(0, 100);
  m.config(10, -1);
  EXPECT_EQ(2u, cap.lines().size());
  EXPECT_TRUE(cap.contains("config(): "));
  EXPECT_NEAR(632.46, m.conv_norm_to_nat(0.5), 0.01);
}

TEST(ParamMapLogPiecewise, SegmentsMapAndSearchesStopAtTheLast) {
  kiv::gesk::ParamMapLogPiecewise m;
  m.set_first_value(10);
  m.add_segment(0.5, 100);
  EXPECT_FALSE(m.is_ok());
  m.add_segment(1, 10000);
  EXPECT_TRUE(m.is_ok());
  EXPECT_NEAR(31.62, m.conv_norm_to_nat(0.25), 0.01);
  EXPECT_NEAR(1000, m.conv_norm_to_nat(0.75), 1e-9);
  EXPECT_NEAR(0.75, m.conv_nat_to_norm(1000), 1e-12);
  EXPECT_EQ(10, m.get_val_min());
  EXPECT_EQ(10000, m.get_val_max());
  // Beyond the last segment: its own curve, clamped.
  EXPECT_EQ(10000, m.conv_norm_to_nat(3));
  EXPECT_EQ(1, m.conv_nat_to_norm(1e9));
  EXPECT_EQ(10, m.conv_norm_to_nat(-1));
  kiv::gesk::ParamMapLogPiecewise empty;
  EXPECT_FALSE(empty.is_ok());
  EXPECT_EQ(0, empty.conv_norm_to_nat(0.5));
  EXPECT_EQ(0, empty.conv_nat_to_norm(5));
}

TEST(ParamTplPan, NamesItselfAndMapsLinearly) {
  const kiv::gesk::ParamTplPan pan("Pan %1%", 3, "L", "R");
  ParamInterface::Prop prop;
  ASSERT_EQ(0, pan.get_prop(prop));
  EXPECT_EQ("Pan 3", prop._name);
  EXPECT_EQ("", prop._unit);
  EXPECT_EQ(-1, pan.get_val_min());
  EXPECT_EQ(1, pan.get_val_max());
  EXPECT_DOUBLE_EQ(norm_to_nat(pan, 0), -1);
  EXPECT_DOUBLE_EQ(norm_to_nat(pan, 0.75), 0.5);
  EXPECT_DOUBLE_EQ(nat_to_norm(pan, -0.5), 0.25);
}

TEST(ParamTplPan, PrintsCentreOrASideWithItsPercentage) {
  const kiv::gesk::ParamTplPan pan("Pan", 0, "L", "R");
  struct Case {
    double val;
    const char *txt;
  };
  const Case case_arr[] = {
      {0.003, "Center"}, {-0.005, "Center"}, {0, "Center"}, {-0.5, "L  50"}, {0.29, "R  29"},
      {1, "R 100"},      {-1, "L 100"},      {0.0051, "R   0"}, {0.999, "R  99"},
  };
  for (const Case &c : case_arr) {
    EXPECT_EQ(c.txt, to_str(pan, c.val)) << c.val;
  }
}

TEST(ParamTplPan, PrintingRefusesSmallBuffersAndValuesOutOfRange) {
  const kiv::gesk::ParamTplPan pan("Pan", 0, "L", "R");
  char txt[16] = "keep";
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, pan.conv_to_str(-0.5, txt, 4));
  EXPECT_EQ(0, pan.conv_to_str(-0.5, txt, 5));
  EXPECT_STREQ("L  50", txt);
  // "Center" needs six.
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, pan.conv_to_str(0, txt, 5));
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, pan.conv_to_str(1.01, txt, 15));
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, pan.conv_to_str(-2, txt, 15));
  EXPECT_EQ(kiv::smev::Err_OUT_OF_RANGE, pan.conv_to_str(std::nan(""), txt, 15));
}

TEST(ParamTplPan, ReadsCentreAndSides) {
  const kiv::gesk::ParamTplPan pan("Pan", 0, "L", "R");
  struct Case {
    const char *txt;
    double val;
  };
  const Case case_arr[] = {
      {"c", 0}, {"Center", 0}, {"L  50", -0.5}, {"R 29", 0.29}, {"R100", 1}, {"L 250", -1}, {"R 7.5", 0.075},
  };
  for (const Case &c : case_arr) {
    double val = -123;
    EXPECT_EQ(0, pan.conv_from_str(c.txt, val)) << c.txt;
    EXPECT_DOUBLE_EQ(c.val, val) << c.txt;
  }
  for (const char *bad : {"50", "", "L", "R  x", "left"}) {
    double val = -123;
    EXPECT_EQ(kiv::smev::Err_CANNOT_CONVERT_VALUE, pan.conv_from_str(bad, val)) << bad;
  }
}

TEST(ParamTplPan, PrintedTextsReadBack) {
  const kiv::gesk::ParamTplPan pan("Pan", 0, "Left ", "Right ");
  for (int pct = -100; pct <= 100; ++pct) {
    const double v = pct / 100.0;
    char txt[32];
    ASSERT_EQ(0, pan.conv_to_str(v, txt, 31)) << pct;
    double back = -123;
    ASSERT_EQ(0, pan.conv_from_str(txt, back)) << txt;
    EXPECT_DOUBLE_EQ((pct == 0) ? 0.0 : v, back) << txt;
  }
}

} // namespace
