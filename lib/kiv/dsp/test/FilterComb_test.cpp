#include "kiv/dsp/DelayLineFracFir4Base.h"
#include "kiv/dsp/FilterBypass.h"
#include "kiv/dsp/FilterComb.h"
#include "kiv/dsp/InterpFirMakerLagrange4.h"
#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Lagrange = kiv::dsp::InterpFirMakerLagrange4<float>;
using Comb = kiv::dsp::FilterComb<Lagrange, kiv::dsp::FilterBypass, kiv::dsp::FilterBypass>;

TEST(InterpFirMakerLagrange4, TapsPickASampleAtWholeDelaysAndFitACubic) {
  float fir[4];
  Lagrange::make_interpolator(fir, 0);
  EXPECT_EQ(fir[0], 0.0f);
  EXPECT_EQ(fir[1], 1.0f);
  EXPECT_EQ(fir[2], 0.0f);
  EXPECT_EQ(fir[3], 0.0f);
  Lagrange::make_interpolator(fir, 1);
  EXPECT_NEAR(fir[2], 1.0f, 1e-7);
  EXPECT_NEAR(fir[1], 0.0f, 1e-7);
  // A cubic through samples 0, 1, 2, 3 is read back exactly between them.
  const auto cubic = [](double t) { return 0.3 - 0.5 * t + 0.2 * t * t - 0.1 * t * t * t; };
  for (float d : {0.25f, 0.5f, 0.9f}) {
    Lagrange::make_interpolator(fir, d);
    EXPECT_NEAR(fir[0] + fir[1] + fir[2] + fir[3], 1.0f, 1e-6);
    double y = 0;
    for (int k = 0; k < 4; ++k) {
      y += fir[k] * cubic(k);
    }
    EXPECT_NEAR(y, cubic(1 + d), 1e-5) << d;
  }
  EXPECT_EQ(Lagrange::get_delay(), 1);
}

TEST(DelayLineFracFir4Base, ReadsTheSampleWrittenThatLongAgo) {
  kiv::dsp::DelayLineFracFir4Base<float> line;
  line.set_max_time(50);
  line.set_time(10);
  const float oldest[4] = {1, 0, 0, 0};
  const float newest[4] = {0, 0, 0, 1};
  for (int n = 0; n < 200; ++n) {
    if (n >= 10) {
      ASSERT_EQ(line.read_sample(oldest), float(n - 10)) << n;
      ASSERT_EQ(line.read_sample(newest), float(n - 7)) << n;
    }
    line.write_sample(float(n));
    line.step_one_sample();
  }
  line.set_time(1); // held so that no tap reaches the slot about to be written
  EXPECT_EQ(line.get_time(), 4);
  line.set_time(1000);
  EXPECT_EQ(line.get_time(), 50);
  line.clear_buffers();
  EXPECT_EQ(line.read_sample(oldest), 0.0f);
}

TEST(FilterComb, AWholePeriodEchoesTheImpulseWithTheFeedback) {
  Comb comb;
  comb.set_sample_freq(44100);
  comb.set_min_freq(50);
  comb.set_freq(441); // 100 samples
  comb.set_feedback(0.5f);
  comb.clear_buffers();
  std::vector<float> in(450, 0.0f);
  in[0] = 1;
  std::vector<float> out(in.size());
  comb.process_block(out.data(), in.data(), long(in.size()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float want = (i % 100 == 0) ? std::pow(0.5f, float(i / 100)) : 0.0f;
    ASSERT_NEAR(out[i], want, 1e-7) << i;
  }
}

TEST(FilterComb, AFractionalPeriodPeaksAtEveryMultiple) {
  Comb comb;
  comb.set_sample_freq(44100);
  comb.set_min_freq(20);
  comb.set_freq(1000); // 44.1 samples
  comb.set_feedback(0.9f);
  comb.clear_buffers();
  const auto gain_at = [&comb](double f) {
    comb.clear_buffers();
    const auto in = kiv::test::make_sine(f, 44100, 44100);
    std::vector<float> out(in.size());
    comb.process_block(out.data(), in.data(), long(in.size()));
    return kiv::test::measure_gain_db(in, out, f, 44100, 22050, 44100);
  };
  // 1 / (1 - 0.9): +20 dB on the teeth, 1 / 1.9 between them.
  for (double f : {1000.0, 2000.0, 3000.0}) {
    EXPECT_NEAR(gain_at(f), 20, 1.5) << f;
  }
  for (double f : {1500.0, 2500.0}) {
    EXPECT_NEAR(gain_at(f), -5.6, 0.5) << f;
  }
}

TEST(FilterComb, FrequenciesAreHeldToTheLine) {
  Comb comb;
  comb.set_sample_freq(44100);
  comb.set_min_freq(20);
  comb.set_freq(0);
  EXPECT_EQ(comb.get_freq(), 20.0f);
  comb.set_freq(40000);
  EXPECT_EQ(comb.get_freq(), comb.get_max_freq());
  comb.set_freq(std::nanf(""));
  EXPECT_EQ(comb.get_freq(), 20.0f);
  comb.set_min_freq(100);
  EXPECT_EQ(comb.get_freq(), 100.0f);
}

TEST(FilterComb, AGlideEndsOnItsTargetWithoutJumps) {
  Comb comb;
  comb.set_sample_freq(44100);
  comb.set_min_freq(20);
  comb.set_freq(500);
  comb.set_feedback(0.5f);
  const auto in = kiv::test::make_sine(220, 44100, 4096, 0.5);
  std::vector<float> out(in.size());
  comb.process_block(out.data(), in.data(), 2048);
  comb.process_block_vff(out.data() + 2048, in.data() + 2048, 2048, 800, -0.7f);
  EXPECT_EQ(comb.get_freq(), 800.0f);
  EXPECT_EQ(comb.get_feedback(), -0.7f);
  float max_step = 0;
  for (std::size_t i = 2000; i < out.size(); ++i) {
    max_step = std::max(max_step, std::fabs(out[i] - out[i - 1]));
  }
  // A 220 Hz sine at this level moves at most 0.016 per sample; the comb's
  // gain stays under 3.4.
  EXPECT_LT(max_step, 0.1f);
}

TEST(FilterComb, ProcessingAllocatesNothing) {
  Comb comb;
  comb.set_min_freq(20);
  const auto in = kiv::test::make_sine(220, 44100, 1024);
  std::vector<float> out(in.size());
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  comb.process_block(out.data(), in.data(), 512);
  comb.process_block_vff(out.data() + 512, in.data() + 512, 512, 300, 0.2f);
  comb.clear_buffers();
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
