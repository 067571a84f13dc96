#include "dsp/Lfo.h"
#include "dsp/LfoModule.h"
#include "dsp/LfoOsc.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

float at_phase(dsp::LfoOscInterface &osc, double phase) {
  osc.set_phase(phase);
  return osc.get_val();
}

TEST(LfoOsc, SineIsExactAtTheQuarters) {
  dsp::LfoOscSin osc;
  EXPECT_EQ(0.0f, at_phase(osc, 0));
  EXPECT_EQ(1.0f, at_phase(osc, 0.25));
  EXPECT_EQ(0.0f, at_phase(osc, 0.5));
  EXPECT_EQ(-1.0f, at_phase(osc, 0.75));
  EXPECT_NEAR(0.6963, at_phase(osc, 0.125), 1e-4);
  // Odd symmetry around the half.
  EXPECT_FLOAT_EQ(-at_phase(osc, 0.1), at_phase(osc, 0.6));
}

TEST(LfoOsc, PhaseShapes) {
  dsp::LfoOscTriangle tri;
  EXPECT_EQ(1.0f, at_phase(tri, 0));
  EXPECT_EQ(-1.0f, at_phase(tri, 0.5));
  EXPECT_EQ(0.0f, at_phase(tri, 0.25));
  dsp::LfoOscSquare sq;
  EXPECT_EQ(1.0f, at_phase(sq, 0.49));
  EXPECT_EQ(-1.0f, at_phase(sq, 0.5));
  dsp::LfoOscSaw saw;
  EXPECT_EQ(-1.0f, at_phase(saw, 0));
  EXPECT_EQ(0.0f, at_phase(saw, 0.5));
  dsp::LfoOscHalfCos hc;
  EXPECT_EQ(-1.0f, at_phase(hc, 0));
  EXPECT_EQ(0.0f, at_phase(hc, 0.5));
  EXPECT_NEAR(1.0f, at_phase(hc, 0.999999), 1e-5);
}

TEST(LfoOsc, PhaseAdvancesBySamplesOverThePeriod) {
  dsp::LfoOscSaw saw;
  saw.set_period(0.5f);
  saw.tick(11025);
  EXPECT_NEAR(0.5, saw.get_phase(), 1e-12);
  saw.tick(22050);
  EXPECT_NEAR(0.5, saw.get_phase(), 1e-9);
  EXPECT_FALSE(saw.is_using_variation(0));
}

TEST(LfoOsc, WhiteNoiseDrawsOneValuePerTickInRange) {
  dsp::LfoOscNoiseWhite n;
  n.clear_buffers();
  EXPECT_EQ(0.0f, n.get_val());
  float prev = 2;
  for (int i = 0; i < 1000; ++i) {
    n.tick(1);
    const float v = n.get_val();
    EXPECT_GE(v, -1.0f);
    EXPECT_LT(v, 1.0f);
    EXPECT_NE(prev, v);
    prev = v;
  }
}

TEST(LfoOsc, BrownAndRedNoiseMoveEvery256Samples) {
  dsp::LfoOscNoiseRed red;
  dsp::LfoOscNoiseRed red2;
  red.tick(255);
  EXPECT_EQ(0.0f, red.get_val());
  red.tick(1);
  const float v = red.get_val();
  EXPECT_NE(0.0f, v);
  // Every red instance starts from the same state.
  red2.tick(256);
  EXPECT_EQ(v, red2.get_val());
  dsp::LfoOscNoiseBrown brown;
  brown.clear_buffers();
  brown.tick(256 * 3);
  red.clear_buffers();
  red.tick(256 * 3);
  EXPECT_NE(brown.get_val(), red.get_val());
  EXPECT_LT(std::fabs(red.get_val()), 1.0f);
}

TEST(LfoOsc, NPhaseDefaultsToTwoStepsAtSpeedOne) {
  dsp::LfoOscNPhase osc;
  EXPECT_TRUE(osc.is_using_variation(0));
  EXPECT_TRUE(osc.is_using_variation(1));
  EXPECT_FALSE(osc.is_using_variation(2));
  // Two steps: the phase runs at half speed and the step position at one
  // per period, each step adding a half to the phase read.
  osc.tick(22050);
  EXPECT_NEAR(0.25, osc.get_phase(), 1e-9);
  EXPECT_NEAR(1.0f, osc.get_val(), 1e-5);
  osc.tick(44100);
  EXPECT_NEAR(0.75, osc.get_phase(), 1e-9);
  EXPECT_NEAR(1.0f, osc.get_val(), 1e-5); // 0.75 + 1/2: a quarter again
}

TEST(LfoOsc, ChaosinWaitsTwoThirdsOfAPeriod) {
  dsp::LfoOscChaosin osc;
  osc.set_period(1.0f);
  EXPECT_EQ(29400, osc.get_wait_len());
  osc.tick(29399);
  EXPECT_NEAR(dsp::LfoOscInterface::sin_poly(osc.get_phase()), osc.get_val(), 1e-6);
  for (int i = 0; i < 100000; ++i) {
    osc.tick(64);
    const float v = osc.get_val();
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
  }
}

TEST(LfoOsc, SampleAndHoldHoldsAQuarterPeriod) {
  dsp::LfoModule lfo;
  lfo.set_type(dsp::LfoModule::Type_SAW);
  lfo.set_snh(0.25f);
  std::vector<long> changes;
  float held = lfo.get_val();
  for (long i = 1; i <= 44100; ++i) {
    lfo.tick(1);
    if (lfo.get_val() != held) {
      changes.push_back(i);
      held = lfo.get_val();
    }
  }
  EXPECT_EQ((std::vector<long>{11025, 22050, 33075, 44100}), changes);
}

TEST(LfoOsc, SampleAndHoldCutsABlockAtTheBoundary) {
  dsp::LfoModule a;
  a.set_type(dsp::LfoModule::Type_SAW);
  a.set_snh(0.25f);
  for (int b = 0; b < 44; ++b) {
    a.tick(256); // 11,264 samples: one boundary inside the last block
  }
  // The value held is the oscillator's at sample 11,025: a quarter period.
  EXPECT_NEAR(-0.5f, a.get_val(), 1e-5f);
}

TEST(LfoOsc, SmoothingCoversMostOfAStepInItsTime) {
  dsp::LfoModule lfo;
  lfo.set_type(dsp::LfoModule::Type_SQUARE);
  lfo.set_phase(0.45);
  lfo.set_smooth(0.1f);
  EXPECT_EQ(1.0f, lfo.get_val());
  lfo.tick(2205); // the square falls to -1 at phase 0.5
  const float start = lfo.get_val();
  lfo.tick(4410);
  const float covered = (start - lfo.get_val()) / (start + 1.0f);
  EXPECT_GT(covered, 0.97f);
  EXPECT_LT(covered, 0.99f);
}

TEST(LfoOsc, TypeChangeKeepsThePhaseAndAllocatesNothing) {
  dsp::LfoModule lfo;
  lfo.set_phase(0.3);
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  lfo.set_type(dsp::LfoModule::Type_SQUARE);
  for (int t = 0; t < dsp::LfoModule::Type_NBR_ELT; ++t) {
    lfo.set_type(t);
    lfo.tick(64);
  }
  EXPECT_EQ(0, counter.stop());
  lfo.set_type(dsp::LfoModule::Type_SINE);
  lfo.set_phase(0.3);
  lfo.set_type(dsp::LfoModule::Type_SQUARE);
  EXPECT_EQ(dsp::LfoModule::Type_SQUARE, lfo.get_type());
  EXPECT_NEAR(0.3, lfo.get_phase(), 1e-12);
  EXPECT_EQ(1.0f, lfo.get_val());
  lfo.set_type(42);
  EXPECT_EQ(dsp::LfoModule::Type_SQUARE, lfo.get_type());
}

TEST(LfoOsc, VariationsReachTheOscillator) {
  dsp::LfoModule lfo;
  lfo.set_variation(1, 1.0f);
  lfo.set_type(dsp::LfoModule::Type_N_PHASE);
  EXPECT_TRUE(lfo.is_using_variation(1));
  lfo.clear_buffers();
  EXPECT_EQ(0.0, lfo.get_phase());
}

} // namespace

namespace {

TEST(LfoOscLegacy, TypeNamesInOrder) {
  EXPECT_STREQ("Sine", dsp::Lfo::TYPE_NAME_ARR[0]);
  EXPECT_STREQ("Ramp Down", dsp::Lfo::TYPE_NAME_ARR[dsp::Lfo::Type_RAMP_DOWN]);
  EXPECT_STREQ("Red Noise", dsp::Lfo::TYPE_NAME_ARR[9]);
}

TEST(LfoOscLegacy, TableSineFollowsTheSine) {
  for (double x = 0; x < 40; x += 0.0625) {
    ASSERT_NEAR(std::sin(2 * 3.14159265358979 * x / 16), dsp::Lfo::table_sin(x), 2e-4) << x;
  }
  EXPECT_NEAR(0.0f, dsp::Lfo::table_sin(0), 1e-6);
  EXPECT_NEAR(1.0f, dsp::Lfo::table_sin(4), 1e-6);
}

TEST(LfoOscLegacy, ShapesOverThePhase) {
  dsp::Lfo lfo;
  lfo.set_period(1.0);
  struct Case {
    int type;
    float at_0;
    float at_quarter;
  };
  const Case cases[] = {
      {dsp::Lfo::Type_TRIANGLE, 1.0f, 0.0f},  {dsp::Lfo::Type_SQUARE, 1.0f, 1.0f},
      {dsp::Lfo::Type_RAMP_UP, -1.0f, -0.5f}, {dsp::Lfo::Type_RAMP_DOWN, 1.0f, 0.5f},
      {dsp::Lfo::Type_COS_UP, -1.0f, -0.7071f}, {dsp::Lfo::Type_COS_DOWN, 1.0f, 0.7071f},
      {42, 0.0f, 0.0f},
  };
  for (const auto &c : cases) {
    lfo.set_type(c.type);
    lfo.clear_buffers();
    EXPECT_NEAR(c.at_0, lfo.get_raw_value(), 1e-4) << c.type;
    lfo.tick(11025);
    EXPECT_NEAR(c.at_quarter, lfo.get_raw_value(), 1e-4) << c.type;
  }
}

TEST(LfoOscLegacy, RandomChangesOncePerPeriod) {
  dsp::Lfo lfo;
  lfo.set_type(dsp::Lfo::Type_RANDOM);
  lfo.set_period(0.01);
  EXPECT_EQ(0.0f, lfo.get_raw_value());
  lfo.tick(440);
  EXPECT_EQ(0.0f, lfo.get_raw_value());
  lfo.tick(1);
  const float v = lfo.get_raw_value();
  EXPECT_NE(0.0f, v);
  EXPECT_GE(v, -1.0f);
  EXPECT_LT(v, 1.0f);
  lfo.tick(400);
  EXPECT_EQ(v, lfo.get_raw_value());
}

TEST(LfoOscLegacy, NoiseDrawsEvery256Samples) {
  dsp::Lfo lfo;
  lfo.set_type(dsp::Lfo::Type_BROWN_NOISE);
  lfo.tick(255);
  EXPECT_EQ(0.0f, lfo.get_raw_value());
  lfo.tick(1);
  EXPECT_NE(0.0f, lfo.get_raw_value());
  const float brown = lfo.get_raw_value();
  lfo.set_type(dsp::Lfo::Type_RED_NOISE);
  EXPECT_NE(brown, lfo.get_raw_value());
}

} // namespace
