#include "dsp/ParamInertia.h"
#include "dsp/RampExp.h"
#include "dsp/SlewRateWrong.h"

#include <gtest/gtest.h>

namespace {

TEST(DspSmoothing, InertiaReachesTheTargetExactlyAfter69TicksOf64) {
  dsp::ParamInertia p;
  p.set_val(1.0f);
  EXPECT_TRUE(p.is_ramping());
  EXPECT_FLOAT_EQ(1.0f, p.get_target_val());
  for (int i = 0; i < 68; ++i) {
    p.tick(64);
  }
  EXPECT_LT(p.get_val(), 1.0f);
  EXPECT_NEAR(68 * 64 / 4410.0, p.get_val(), 1e-6);
  p.tick(64);
  EXPECT_EQ(1.0f, p.get_val());
  EXPECT_FALSE(p.is_ramping());
}

TEST(DspSmoothing, InertiaOfZeroJumps) {
  dsp::ParamInertia p;
  p.set_inertia_time(0);
  p.set_val(0.7f);
  EXPECT_EQ(0.7f, p.get_val());
  EXPECT_FALSE(p.is_ramping());
  p.tick(64);
  EXPECT_EQ(0.7f, p.get_val());
}

TEST(DspSmoothing, ASampleRateChangeKeepsTheRemainingSeconds) {
  dsp::ParamInertia p;
  p.set_val(1.0f);
  p.tick(2205); // half way
  p.set_sample_freq(88200.0f);
  p.tick(4409);
  EXPECT_TRUE(p.is_ramping());
  p.tick(1);
  EXPECT_EQ(1.0f, p.get_val());
}

TEST(DspSmoothing, ANewTargetRestartsFromWhereTheRampIs) {
  dsp::ParamInertia p;
  p.set_val(1.0f);
  p.tick(2205);
  const float mid = p.get_val();
  p.set_val(0.0f);
  p.tick(0);
  EXPECT_EQ(mid, p.get_val());
  p.tick(4410);
  EXPECT_EQ(0.0f, p.get_val());
  p.set_val(0.5f);
  p.clear_buffers();
  EXPECT_EQ(0.5f, p.get_val());
  p.force_val(0.25f);
  EXPECT_EQ(0.25f, p.get_target_val());
  EXPECT_FALSE(p.is_ramping());
}

TEST(DspSmoothing, SlewRateTakesTimeProportionalToTheDistance) {
  dsp::SlewRateWrong s;
  s.set_val(0.5f);
  s.tick(44100 * 5 - 1);
  EXPECT_TRUE(s.is_ramping());
  s.tick(1);
  EXPECT_EQ(0.5f, s.get_val());
  s.set_val(1.5f);
  s.tick(44100 * 10 - 1);
  EXPECT_TRUE(s.is_ramping());
  s.tick(1);
  EXPECT_EQ(1.5f, s.get_val());
  s.set_val(1.5f);
  EXPECT_FALSE(s.is_ramping());
}

TEST(DspSmoothing, SlewRateChangesSpeedStopsAndJumps) {
  dsp::SlewRateWrong s;
  s.set_val(1.0f);
  s.set_slew_rate(5.0f); // twice as fast
  s.tick(44100 * 5);
  EXPECT_EQ(1.0f, s.get_val());
  s.set_val(0.0f);
  s.tick(44100);
  const float here = s.get_val();
  s.stop();
  EXPECT_FALSE(s.is_ramping());
  EXPECT_EQ(here, s.get_target_val());
  s.set_val(1.0f);
  s.set_slew_rate(0);
  EXPECT_EQ(1.0f, s.get_val());
  EXPECT_FALSE(s.is_ramping());
}

TEST(DspSmoothing, RampExpReachesOneAfterItsTime) {
  dsp::RampExp r;
  r.set_ramp_time(0.01f);
  r.restart();
  EXPECT_DOUBLE_EQ(0.001f, r.get_val());
  r.tick(440);
  EXPECT_LT(r.get_val(), 1.0);
  r.tick(1);
  EXPECT_EQ(1.0, r.get_val());
  r.tick(64);
  EXPECT_EQ(1.0, r.get_val());
  EXPECT_FLOAT_EQ(0.01f, r.get_ramp_time());
}

TEST(DspSmoothing, RampExpInBlocksMatchesOneTick) {
  dsp::RampExp a;
  dsp::RampExp b;
  a.set_ramp_time(0.01f);
  b.set_ramp_time(0.01f);
  a.restart();
  b.restart();
  for (int i = 0; i < 21; ++i) {
    a.tick(21);
  }
  b.tick(441);
  EXPECT_EQ(1.0, b.get_val());
  EXPECT_NEAR(1.0, a.get_val(), 1e-9);
  a.tick(0);
}

TEST(DspSmoothing, AShortRampDoesNotFade) {
  dsp::RampExp r;
  r.restart();
  EXPECT_EQ(1.0, r.get_val());
  r.set_ramp_time(0.01f);
  r.set_sample_freq(50.0f); // 0.5 samples
  r.clear_buffers();
  EXPECT_EQ(1.0, r.get_val());
}

} // namespace
