#include "dsp/Adsr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(Adsr, LinearDefaultsReachOneThenTheSustainLevel) {
  dsp::AdsrLin env;
  env.note_on();
  std::vector<float> out(440);
  env.process_block(out.data(), 439);
  EXPECT_LT(env.get_val(), 1.0f);
  EXPECT_EQ(1, env.get_cur_section());
  env.process_block(out.data(), 1);
  EXPECT_EQ(1.0f, env.get_val());
  EXPECT_EQ(2, env.get_cur_section());
  env.skip_block(4409);
  EXPECT_EQ(2, env.get_cur_section());
  env.skip_block(1);
  EXPECT_EQ(0.85f, env.get_val());
  EXPECT_EQ(3, env.get_cur_section());
  env.skip_block(176399);
  EXPECT_NEAR(0.85 / 176400, env.get_val(), 1e-6);
  EXPECT_EQ(3, env.get_cur_section());
  // The sustain has fallen to 0: no release left to run.
  env.skip_block(1);
  EXPECT_EQ(0, env.get_cur_section());
}

TEST(Adsr, LinearEndlessSustainHoldsUntilNoteOff) {
  dsp::AdsrLin env;
  env.set_sustain_time(2000);
  env.note_on();
  env.skip_block(440 + 4410 + 500000);
  EXPECT_EQ(0.85f, env.get_val());
  env.note_off();
  EXPECT_EQ(4, env.get_cur_section());
  env.skip_block(11024);
  EXPECT_GT(env.get_val(), 0.0f);
  env.skip_block(1);
  EXPECT_EQ(0, env.get_cur_section());
  EXPECT_EQ(0.0f, env.get_val());
}

TEST(Adsr, LinearNoteOffAtZeroGoesStraightOff) {
  dsp::AdsrLin env;
  env.set_sustain_level(0);
  env.note_on();
  env.skip_block(440 + 4410);
  EXPECT_EQ(3, env.get_cur_section());
  env.note_off();
  EXPECT_EQ(0, env.get_cur_section());
  env.note_off();
  EXPECT_EQ(0, env.get_cur_section());
}

TEST(Adsr, LinearKillRampsRestartsTheAttackOnTime) {
  dsp::AdsrLin env;
  env.note_on();
  env.skip_block(200);
  env.kill_ramps();
  EXPECT_EQ(0.0f, env.get_val());
  env.skip_block(239);
  EXPECT_LT(env.get_val(), 1.0f);
  env.skip_block(1);
  EXPECT_EQ(1.0f, env.get_val());
  dsp::AdsrLin idle;
  idle.kill_ramps();
  std::vector<float> buf(64, 3.0f);
  idle.process_block_mul(buf.data(), 64);
  EXPECT_EQ(0.0f, buf[63]);
  EXPECT_EQ(0.0f, idle.get_val());
}

TEST(Adsr, RcAttackTakesItsTime) {
  dsp::AdsrRC env;
  env.note_on();
  long n = 0;
  while (env.get_cur_section() == 1 && n < 1000) {
    env.process_sample();
    ++n;
  }
  EXPECT_GE(n, 220);
  EXPECT_LE(n, 221);
}

TEST(Adsr, RcHoldsTheEndlessSustainAndReleasesToSilence) {
  dsp::AdsrRC env;
  env.note_on();
  std::vector<float> buf(1024);
  for (int i = 0; i < 100; ++i) {
    env.process_block(buf.data(), 1024);
  }
  EXPECT_EQ(3, env.get_cur_section());
  EXPECT_NEAR(0.75f, env.get_val(), 0.01f);
  env.note_off();
  for (int i = 0; i < 10 && env.get_cur_section() != 0; ++i) {
    env.process_block(buf.data(), 1024);
  }
  EXPECT_EQ(0, env.get_cur_section());
  env.process_block(buf.data(), 1024);
  for (const float v : buf) {
    ASSERT_EQ(0.0f, v);
  }
}

TEST(Adsr, RcRetriggerAtTheTopSkipsTheAttack) {
  dsp::AdsrRC env;
  env.note_on();
  while (env.get_cur_section() == 1) {
    env.process_sample();
  }
  ASSERT_EQ(2, env.get_cur_section());
  EXPECT_NEAR(1.0f, env.get_val(), 0.01f);
  env.note_on();
  EXPECT_EQ(2, env.get_cur_section());
}

TEST(Adsr, RcSustainLevelChangeGlides) {
  dsp::AdsrRC env;
  env.note_on();
  env.skip_block(44100);
  ASSERT_EQ(3, env.get_cur_section());
  env.set_sustain_level(0.5f);
  EXPECT_EQ(2, env.get_cur_section());
  env.skip_block(2205 + 10);
  EXPECT_NEAR(0.5f, env.get_val(), 0.01f);
}

TEST(Adsr, RcSectionSkipAndHold) {
  dsp::EnvRCSection s;
  s.setup_and_set_val(0, std::exp(std::log(0.01f) / 100), 0.01f, 1.0f);
  EXPECT_GT(s.get_nbr_rem_spl(), 0);
  s.skip_block(s.get_nbr_rem_spl() + 5);
  EXPECT_EQ(0.0f, s.get_val());
  s.setup_and_set_val(0, std::exp(std::log(0.01f) / 100), 0.01f, 1.0f);
  const long rem = s.get_nbr_rem_spl();
  std::vector<float> out(static_cast<std::size_t>(rem + 10));
  s.process_block(out.data(), rem + 10);
  EXPECT_EQ(out[static_cast<std::size_t>(rem)], out.back());
  EXPECT_EQ(0, s.get_nbr_rem_spl());
}

} // namespace
