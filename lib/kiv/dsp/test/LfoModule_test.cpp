#include "kiv/dsp/LfoModule.h"
#include "kiv/dsp/LfoOscSin.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace {

using kiv::dsp::LfoModule;

constexpr double FS = 1000;

void setup(LfoModule &lfo, LfoModule::WfType type) {
  lfo.set_sample_freq(FS);
  lfo.set_period(1);
  lfo.set_type(type);
  lfo.set_phase(0);
}

TEST(LfoModule, StartsAsASineAtPhaseZero) {
  LfoModule lfo;
  EXPECT_EQ(lfo.get_type(), LfoModule::WfType_SINE);
  EXPECT_EQ(lfo.get_phase(), 0);
  EXPECT_EQ(lfo.get_val(), 0);
  EXPECT_GE(LfoModule::MAX_OSC_SIZE, sizeof(void *));
}

TEST(LfoModule, ShapesFollowTheirCurves) {
  struct Case {
    LfoModule::WfType type;
    double (*want)(double);
    double tol;
  };
  const Case cases[] = {
      {LfoModule::WfType_SINE, [](double p) { return std::sin(2 * std::numbers::pi * p); }, 0.012},
      {LfoModule::WfType_TRIANGLE, [](double p) { return std::fabs(4 * p - 2) - 1; }, 1e-9},
      {LfoModule::WfType_SQUARE, [](double p) { return p < 0.5 ? 1.0 : -1.0; }, 0},
      {LfoModule::WfType_SAW, [](double p) { return 2 * p - 1; }, 1e-9},
      {LfoModule::WfType_HALF_COS, [](double p) { return -std::cos(std::numbers::pi * p); }, 0.012},
      // Time variation 0 and shape 0: straight up from -1 to 1.
      {LfoModule::WfType_VARISLOPE, [](double p) { return 2 * p - 1; }, 1e-6},
  };
  for (const auto &c : cases) {
    LfoModule lfo;
    setup(lfo, c.type);
    for (int i = 0; i < 1000; ++i) {
      const double p = double(i) / FS;
      ASSERT_NEAR(lfo.get_val(), c.want(p), c.tol) << c.type << " " << i;
      lfo.tick(1);
    }
    EXPECT_NEAR(lfo.get_phase(), 0, 1e-9);
  }
}

TEST(LfoModule, SineIsExactAtItsQuarters) {
  EXPECT_EQ(kiv::dsp::LfoOscSin::compute(0), 0);
  EXPECT_NEAR(kiv::dsp::LfoOscSin::compute(0.25), 1, 1e-12);
  EXPECT_EQ(kiv::dsp::LfoOscSin::compute(0.5), 0);
  EXPECT_NEAR(kiv::dsp::LfoOscSin::compute(0.75), -1, 1e-12);
}

TEST(LfoModule, VariSlopeTurnsAtItsTimeVariation) {
  LfoModule lfo;
  lfo.set_sample_freq(FS);
  lfo.set_variation(0, 0.25);
  lfo.set_variation(1, 0);
  lfo.set_type(LfoModule::WfType_VARISLOPE);
  lfo.set_phase(0);
  EXPECT_NEAR(lfo.get_val(), 1, 1e-9);
  lfo.tick(125);
  EXPECT_NEAR(lfo.get_val(), 0, 1e-9);
  lfo.tick(125);
  EXPECT_NEAR(lfo.get_val(), -1, 1e-9);
  lfo.tick(375);
  EXPECT_NEAR(lfo.get_val(), 0, 1e-9);
}

TEST(LfoModule, ChangingTheTypeKeepsThePhase) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_SINE);
  lfo.tick(250);
  EXPECT_NEAR(lfo.get_val(), 1, 1e-9);
  lfo.set_type(LfoModule::WfType_TRIANGLE);
  EXPECT_EQ(lfo.get_type(), LfoModule::WfType_TRIANGLE);
  EXPECT_NEAR(lfo.get_phase(), 0.25, 1e-12);
  EXPECT_NEAR(lfo.get_val(), 0, 1e-9);
  lfo.tick(250);
  EXPECT_NEAR(lfo.get_val(), -1, 1e-9);
  for (int t = 0; t < LfoModule::WfType_NBR_ELT; ++t) {
    lfo.set_type(LfoModule::WfType(t));
    EXPECT_NEAR(lfo.get_phase(), 0.5, 1e-12) << t;
  }
}

TEST(LfoModule, TypesOutsideTheListChangeNothing) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_SAW);
  lfo.set_type(LfoModule::WfType_NBR_ELT);
  lfo.set_type(LfoModule::WfType_INVALID);
  lfo.set_type(LfoModule::WfType(42));
  EXPECT_EQ(lfo.get_type(), LfoModule::WfType_SAW);
  EXPECT_EQ(lfo.get_val(), -1);
}

TEST(LfoModule, SampleAndHoldAtHalfAPeriodChangesTwicePerPeriod) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_SAW);
  lfo.set_snh(0.5);
  int changes = 0;
  double last = lfo.get_val();
  EXPECT_EQ(last, -1);
  for (int i = 1; i <= 1000; ++i) {
    lfo.tick(1);
    if (lfo.get_val() != last) {
      ++changes;
      last = lfo.get_val();
      // Held at the saw's value of the hold instant: half way, then the wrap.
      EXPECT_TRUE(i == 500 || i == 1000) << i;
      EXPECT_NEAR(last, (i == 500) ? 0.0 : -1.0, 1e-9);
    }
  }
  EXPECT_EQ(changes, 2);
  // Block lengths do not move the hold instants.
  LfoModule other;
  setup(other, LfoModule::WfType_SAW);
  other.set_snh(0.5);
  other.tick(1000);
  EXPECT_NEAR(other.get_val(), lfo.get_val(), 1e-9);
  lfo.set_snh(0);
  EXPECT_NEAR(lfo.get_val(), -1, 1e-9);
}

TEST(LfoModule, SmoothingRemovesTheJumpsOfASquare) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_SQUARE);
  lfo.set_smooth(0.1);
  EXPECT_EQ(lfo.get_val(), 1);
  double last = lfo.get_val();
  double max_jump = 0;
  for (int i = 0; i < 2000; ++i) {
    lfo.tick(1);
    max_jump = std::max(max_jump, std::fabs(lfo.get_val() - last));
    last = lfo.get_val();
  }
  EXPECT_LT(max_jump, 0.1);
  // Settled again just before the next edge.
  lfo.tick(499);
  EXPECT_NEAR(lfo.get_val(), 1, 1e-3);
  lfo.set_smooth(0);
  EXPECT_EQ(lfo.get_val(), 1);
}

TEST(LfoModule, WhiteNoiseGivesOneValuePerTickCall) {
  for (long len : {1L, 64L}) {
    LfoModule lfo;
    setup(lfo, LfoModule::WfType_WHITE_NOISE);
    std::set<double> seen;
    for (int i = 0; i < 100; ++i) {
      lfo.tick(len);
      const double v = lfo.get_val();
      ASSERT_GE(v, -1);
      ASSERT_LT(v, 1);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 100u) << len;
  }
}

TEST(LfoModule, NoiseRestartsFromTheSameSeedAfterClearing) {
  for (auto type : {LfoModule::WfType_WHITE_NOISE, LfoModule::WfType_BROWN_NOISE, LfoModule::WfType_RED_NOISE,
                    LfoModule::WfType_CHAOSIN}) {
    LfoModule a;
    LfoModule b;
    setup(a, type);
    setup(b, type);
    b.tick(5000);
    a.clear_buffers();
    b.clear_buffers();
    for (int i = 0; i < 300; ++i) {
      a.tick(37);
      b.tick(37);
      ASSERT_EQ(a.get_val(), b.get_val()) << type << " " << i;
    }
  }
}

TEST(LfoModule, FilteredNoiseMovesOnlyEvery256Samples) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_BROWN_NOISE);
  lfo.set_sample_freq(44100);
  lfo.clear_buffers();
  lfo.tick(255);
  EXPECT_EQ(lfo.get_val(), 0);
  lfo.tick(1);
  const double v = lfo.get_val();
  EXPECT_NE(v, 0);
  lfo.tick(255);
  EXPECT_EQ(lfo.get_val(), v);
}

TEST(LfoModule, NPhaseWithNoVariationStepsOncePerPeriodThroughTwoPhases) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_N_PHASE);
  for (int i = 0; i < 2000; ++i) {
    const double t = double(i) / FS;
    // Phase t / 2 (two phases per cycle), plus half a cycle per whole period.
    double p = std::floor(t) * 0.5 + std::fmod(t / 2, 1.0);
    p -= std::floor(p);
    ASSERT_NEAR(lfo.get_val(), std::sin(2 * std::numbers::pi * p), 0.012) << i;
    lfo.tick(1);
  }
}

TEST(LfoModule, ChaosinStaysASineUntilItsFirstEvent) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_CHAOSIN);
  lfo.clear_buffers();
  // Events start after two thirds of a period.
  for (int i = 0; i < 666; ++i) {
    ASSERT_NEAR(lfo.get_val(), std::sin(2 * std::numbers::pi * double(i) / FS), 0.012) << i;
    lfo.tick(1);
  }
  bool moved = false;
  for (int i = 666; i < 20000; ++i) {
    lfo.tick(1);
    const double p = lfo.get_phase();
    moved = moved || std::fabs(lfo.get_val() - std::sin(2 * std::numbers::pi * p)) > 0.05;
  }
  EXPECT_TRUE(moved);
}

TEST(LfoModule, DrivesACustomOscillator) {
  kiv::dsp::LfoOscSin osc;
  osc.set_sample_freq(FS);
  osc.set_period(1);
  LfoModule lfo;
  lfo.use_osc(osc);
  EXPECT_EQ(lfo.get_type(), LfoModule::WfType_CUSTOM);
  lfo.tick(250);
  EXPECT_NEAR(osc.get_phase(), 0.25, 1e-12);
  EXPECT_NEAR(lfo.get_val(), 1, 1e-9);
  lfo.set_type(LfoModule::WfType_SAW);
  EXPECT_NEAR(lfo.get_phase(), 0.25, 1e-12);
}

TEST(LfoModule, RunningAndRetypingAllocateNothing) {
  LfoModule lfo;
  setup(lfo, LfoModule::WfType_SINE);
  lfo.set_snh(0.3);
  lfo.set_smooth(0.2);
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (int t = 0; t < LfoModule::WfType_NBR_ELT; ++t) {
    lfo.set_type(LfoModule::WfType(t));
    lfo.tick(777);
    (void)lfo.get_val();
  }
  lfo.clear_buffers();
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
