#include "kiv/dsp/FilterMoogSse.h"
#include "kiv/dsp/FilterMoogTools.h"
#include "kiv/dsp/FilterSqueezerOpBypass.h"
#include "kiv/dsp/FilterSqueezerOpDefect.h"
#include "kiv/dsp/FilterSqueezerSse.h"
#include "kiv/tessor/genlib/idol/FilterBreedSqueezer.h"
#include "kiv/tessor/genlib/idol/FilterModule.h"

#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::dsp::FilterMoogSse;
using kiv::dsp::FilterMoogTools;
using kiv::dsp::FilterSqueezerOpBypass;
using kiv::dsp::FilterSqueezerOpDefect;
using kiv::dsp::FilterSqueezerSse;
using kiv::tessor::genlib::idol::FilterModule;
using kiv::tessor::genlib::idol::IdolType;
using kiv::tessor::genlib::idol::IdolType_LP_SQUEEZER;
using kiv::tessor::genlib::idol::IdolType_LP_SQUEEZER_DEFECT;

constexpr double FS = 44100;

std::vector<float> run(FilterModule &mod, const std::vector<float> &in, long block_len) {
  std::vector<float> out(in.size());
  for (long pos = 0; pos < long(in.size()); pos += block_len) {
    const float *src_arr[1] = {in.data()};
    float *dst_arr[1] = {out.data()};
    mod.process_block(dst_arr, src_arr, pos, std::min(pos + block_len, long(in.size())));
  }
  return out;
}

template <class LADDER>
std::vector<float> run_ladder(LADDER &f, std::vector<float> buf) {
  f.process_block(buf.data(), long(buf.size()));
  return buf;
}

TEST(FilterBreedSqueezer, BothTypesAreFourPoleLowPassesAtResonanceZero) {
  for (IdolType type : {IdolType_LP_SQUEEZER, IdolType_LP_SQUEEZER_DEFECT}) {
    FilterModule mod;
    mod.set_type(type);
    EXPECT_TRUE(mod.is_using_reso());
    EXPECT_TRUE(mod.is_using_fatness());
    for (const auto &[freq, db] : {std::pair{20.0, 0.0}, std::pair{1000.0, -12.04}}) {
      mod.clear_buffers();
      const auto in = kiv::test::make_sine(freq, FS, 44100 * 2, 0.01);
      const auto out = run(mod, in, 200);
      EXPECT_NEAR(kiv::test::measure_gain_db(in, out, freq, FS, 44100, 44100 * 2), db, 0.1) << type << " " << freq;
    }
  }
}

TEST(FilterBreedSqueezer, AtFatnessZeroTheSqueezerIsTheMoogLadder) {
  FilterMoogSse moog;
  FilterSqueezerSse<FilterSqueezerOpBypass> sqz;
  moog.set_sample_freq(float(FS * 4));
  sqz.set_sample_freq(float(FS * 4));
  moog.set_freq(2000);
  sqz.set_freq(2000);
  moog.set_reso(0.8f);
  sqz.set_reso(0.8f);
  sqz.set_fatness(0);
  moog.update_eq();
  sqz.update_eq();
  const auto in = kiv::test::make_sine(500, FS * 4, 4096, 0.7);
  EXPECT_EQ(run_ladder(moog, in), run_ladder(sqz, in));
  // Fatness pulls the feedback to coarse steps and changes the sound.
  FilterSqueezerSse<FilterSqueezerOpBypass> fat;
  fat.set_sample_freq(float(FS * 4));
  fat.set_freq(2000);
  fat.set_reso(0.8f);
  fat.set_fatness(1);
  fat.update_eq();
  EXPECT_NE(run_ladder(fat, in), run_ladder(moog, in));
}

TEST(FilterBreedSqueezer, FullResonanceAtAQuarterOfTheRateHalvesTheMakeUpGain) {
  EXPECT_FLOAT_EQ(FilterMoogTools::update_internal_variables(FS / 4, FS, 1)._out_gain, 0.5f);
  EXPECT_FLOAT_EQ(FilterMoogTools::update_internal_variables(FS / 4, FS, 0)._out_gain, 1.0f);
  const auto none = FilterMoogTools::update_internal_variables(1000, FS, 0);
  EXPECT_EQ(none._r, 0.0f);
}

TEST(FilterBreedSqueezer, TheDefectInvertsStageThreeBeyondItsThreshold) {
  FilterSqueezerOpDefect op;
  op.config(0, 0);
  EXPECT_EQ(op.get_threshold(), 1.25f);
  EXPECT_EQ(op.process_sample(1.2f), 1.2f);
  EXPECT_EQ(op.process_sample(1.3f), -1.3f);
  EXPECT_EQ(op.process_sample(-1.3f), 1.3f);
  op.config(0.8f, 0.5f);
  EXPECT_FLOAT_EQ(op.get_threshold(), 1.25f - 0.5f - 0.1f);

  auto make = [](auto &f) {
    f.set_sample_freq(float(FS * 4));
    // A high cutoff: the stages' soft limits let stage three reach past 1.25.
    f.set_freq(15000);
    f.set_fatness(0);
    f.update_eq();
  };
  FilterSqueezerSse<FilterSqueezerOpBypass> plain;
  FilterSqueezerSse<FilterSqueezerOpDefect> defect;
  make(plain);
  make(defect);
  EXPECT_EQ(defect.use_op().get_threshold(), 1.25f);
  // Stage three stays under 1.25 for a small input: the same output.
  const std::vector<float> low(2000, 0.5f);
  EXPECT_EQ(run_ladder(plain, low), run_ladder(defect, low));
  // A large one drives it past: the defect flips it and the outputs part.
  const std::vector<float> high(2000, 20.0f);
  const auto out_plain = run_ladder(plain, high);
  const auto out_defect = run_ladder(defect, high);
  EXPECT_NE(out_plain, out_defect);

}

TEST(FilterBreedSqueezer, ChangingTheChannelCountClearsAndKeepsSettings) {
  FilterModule a;
  a.set_type(IdolType_LP_SQUEEZER);
  a.set_freq(600);
  a.set_fatness(0.3);
  const auto in = kiv::test::make_sine(250, FS, 512, 0.5);
  run(a, in, 64);
  a.set_nbr_chn(1);
  FilterModule fresh;
  fresh.set_type(IdolType_LP_SQUEEZER);
  fresh.set_freq(600);
  fresh.set_fatness(0.3);
  fresh.clear_buffers();
  EXPECT_EQ(run(a, in, 64), run(fresh, in, 64));
}

TEST(FilterBreedSqueezer, SwitchingBetweenLaddersClearsTheNewOne) {
  FilterModule mod;
  const auto in = kiv::test::make_sine(250, FS, 512, 0.5);
  run(mod, in, 64);
  mod.set_type(IdolType_LP_SQUEEZER);
  FilterModule fresh;
  fresh.set_type(IdolType_LP_SQUEEZER);
  EXPECT_EQ(run(mod, in, 64), run(fresh, in, 64));
}

TEST(FilterBreedSqueezer, ProcessingAllocatesNothing) {
  FilterModule mod;
  mod.set_type(IdolType_LP_SQUEEZER_DEFECT);
  mod.set_nbr_chn(2);
  std::vector<float> a(256, 0.4f);
  std::vector<float> b(256, -0.4f);
  const float *src_arr[2] = {a.data(), b.data()};
  float *dst_arr[2] = {a.data(), b.data()};
  kiv::test::AllocCounter counter;
  mod.set_freq(5000);
  mod.set_reso(0.9);
  mod.set_fatness(0.6);
  mod.process_block(dst_arr, src_arr, 0, 256);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
