#include "nudd/MidiModFilter.h"
#include "nudd/MidiModParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// A parameter from 0 to 10.
template <class Base>
class Param : public Base {
public:
  void get_name(char *txt, long max_len) const override { std::snprintf(txt, static_cast<size_t>(max_len), "Cutoff"); }
  void get_unit(char *txt, long max_len) const override { std::snprintf(txt, static_cast<size_t>(max_len), "x"); }
  double denormalize_val(float norm) const override { return 10.0 * norm; }
  float normalize_val(double val) const override { return static_cast<float>(val / 10.0); }

protected:
  void do_print_val(char *txt, long max_len, double val) const override {
    std::snprintf(txt, static_cast<size_t>(max_len), "%g", val);
  }
  double do_scan_val(const char *, bool *) const override { return 0; }
};

class Counter : public nudd::NotifiedInterface {
public:
  int count = 0;
  void notify(nudd::NotifierInterface &) override { ++count; }
};

TEST(MidiModParam, Curves) {
  struct Case {
    int curve;
    float v;
    float out;
  };
  const Case cases[] = {
      {0, 0.3f, 0.3f},          {1, 0.5f, 0.75f},         {2, 0.5f, 0.9375f},      {3, 0.5f, 0.25f},
      {4, 0.5f, 0.0625f},       {5, 0.5f, 0.5f},          {6, 0.5f, 0.5f},         {7, 0.125f, 0.5f},
      {8, 0.875f, 0.5f},        {9, 1.0f, 1.0f},          {9, 0.99f, 0.75f},       {10, 0.5f, 0.5f},
      {11, 0.5f, 0.46875f},     {12, 61.0f / 128, 1.0f / 12}, {13, 0.5f, 0.0f},    {13, 1.0f, 1.0f},
      {14, 0.75f, 0.75f},       {15, 0.25f, -0.9375f},    {16, 0.25f, -0.25f},     {17, 1.0f, 1.0f},
      {18, 0.75f, 0.5f},        {19, 0.75f, 0.5f},        {20, 0.5625f, 0.5f},     {21, 0.9375f, 0.5f},
      {22, 0.5f, 0.0f},         {23, 0.0f, -1.0f},        {24, 0.5f, -0.0625f},    {25, 66.0f / 128, 0.0f},
      {26, 0.5f, 0.0f},         {-1, 0.5f, 0.0f},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(c.out, nudd::MidiModParam::map_mod(c.curve, c.v), 1e-6f) << c.curve << " " << c.v;
  }
}

struct Rig {
  Param<nudd::MidiModParam> param;
  nudd::MidiModFilterVelo filter;
  nudd::ModChannel chn;
  Rig() {
    param.init(5.0, 0);
    chn.set_source(&filter.use_src(0));
    chn.add_dest(&param.use_midi_dest());
  }
  void note(int n, float velo) { filter.send_midi_note_on(0, n, static_cast<float>(n), 0, velo, 1); }
};

TEST(MidiModParam, DestinationIsNamedAfterTheParameter) {
  Rig r;
  EXPECT_EQ("Cutoff", r.param.use_midi_dest().get_name());
  EXPECT_EQ(26, r.param.get_nbr_curve());
}

TEST(MidiModParam, MonophonicModulationScalesBySensibility) {
  Rig r;
  Counter settings;
  r.param.set_notified_for_mod_change(&settings);
  r.param.set_sensibility(0.5f);
  r.param.set_curve(3);
  EXPECT_EQ(2, settings.count);
  Counter values;
  r.param.set_notification(&values);
  r.note(60, 0.5f);
  EXPECT_FLOAT_EQ(0.25f, r.param.get_midi_mod_val(-1));
  EXPECT_FLOAT_EQ(0.125f, r.param.get_mod(60));
  EXPECT_EQ(1, values.count);
  EXPECT_EQ(3, settings.count);
}

TEST(MidiModParam, PolyphonicKeepsOneValuePerNote) {
  Rig r;
  r.param.set_sensibility(1.0f);
  r.param.set_poly_mode(true);
  r.note(60, 0.3f);
  r.note(64, 0.8f);
  EXPECT_FLOAT_EQ(0.8f, r.param.get_midi_mod_val(64));
  EXPECT_FLOAT_EQ(0.8f, r.param.get_midi_mod_val(-1));
  EXPECT_FLOAT_EQ(0.3f, r.param.get_midi_mod_val(60));
  r.param.set_poly_mode(false);
  EXPECT_EQ(0.0f, r.param.get_midi_mod_val(64));
  r.note(64, 0.8f);
  r.param.set_poly_mode(true);
  for (const long n : {-1L, 0L, 64L, 127L}) {
    EXPECT_EQ(0.0f, r.param.get_midi_mod_val(n));
  }
}

TEST(MidiModParam, LosingTheChannelClearsTheModulation) {
  Rig r;
  r.param.set_sensibility(1.0f);
  r.note(60, 0.7f);
  EXPECT_FLOAT_EQ(0.7f, r.param.get_mod(-1));
  r.chn.remove_dest(&r.param.use_midi_dest());
  EXPECT_EQ(0.0f, r.param.get_mod(-1));
  EXPECT_EQ(0.0f, r.param.get_midi_mod_val(-1));
}

TEST(MidiModParam, AutoParamClampsTheModulatedValue) {
  Param<nudd::MidiAutoParam> param;
  param.init(9.0, 0);
  param.set_norm_val(0.9f);
  nudd::MidiModFilterCc7b cc(1, -1);
  nudd::ModChannel chn;
  chn.set_source(&cc.use_src(0));
  chn.add_dest(&param.use_midi_dest());
  param.set_sensibility(0.3f);
  cc.send_midi_cc(0, 1, 127);
  EXPECT_NEAR(0.3f * 127 / 128, param.get_mod(-1), 1e-6f);
  EXPECT_DOUBLE_EQ(10.0, param.get_mod_val(-1));
  EXPECT_DOUBLE_EQ(10.0, param.get_mod_val(60));
  param.set_sensibility(-0.5f);
  cc.send_midi_cc(0, 1, 64);
  EXPECT_NEAR(6.5, param.get_mod_val(-1), 1e-5);
}

} // namespace
