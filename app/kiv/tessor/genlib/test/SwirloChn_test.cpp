#include "kiv/dsp/resmp/InterpolatorHermite43.h"
#include "kiv/tessor/genlib/swirlo/SwirloChn.h"
#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kiv::tessor::genlib::swirlo::SwirloChn;
using kiv::tessor::genlib::swirlo::SwirloWfType;

constexpr double FS = 44100;
constexpr long BLOCK = 256;

struct Rig {
  kiv::dsp::resmp::InterpolatorHermite43 interp;
  std::vector<float> read_buf = std::vector<float>(64);
  std::vector<float> render_buf = std::vector<float>(512);
  SwirloChn chn{interp, read_buf.data(), long(read_buf.size()), render_buf.data(), long(render_buf.size())};

  Rig() {
    chn.set_sample_freq(FS);
    chn.resync(0);
    chn.clear_buffers();
  }
  std::vector<float> run(const std::vector<float> &in, long block = BLOCK) {
    std::vector<float> out(in.size());
    for (std::size_t pos = 0; pos < in.size(); pos += std::size_t(block)) {
      const long n = std::min(block, long(in.size() - pos));
      chn.process_block(out.data() + pos, in.data() + pos, n);
    }
    return out;
  }
};

std::vector<float> impulse(std::size_t n) {
  std::vector<float> v(n, 0.0f);
  v[0] = 1;
  return v;
}

// With a ramp input (sample k worth k * RAMP), the output tells the delay.
constexpr double RAMP = 1e-4;

std::vector<float> ramp(std::size_t n) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = float(double(i) * RAMP);
  }
  return v;
}

double delay_at(const std::vector<float> &out, std::size_t k) {
  return double(k) - double(out[k]) / RAMP;
}

TEST(SwirloChn, WithDepthZeroEveryVoiceReadsAtTheBaseDelay) {
  Rig rig;
  rig.chn.set_delay(100 / FS);
  rig.chn.set_depth(0);
  rig.chn.set_nbr_voices(3);
  rig.chn.clear_buffers();
  const auto out = rig.run(impulse(1000));
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_NEAR(out[i], (i == 100) ? 3.0 : 0.0, 1e-5) << i;
  }
}

TEST(SwirloChn, TheSweepSpansBaseDelayToBaseDelayPlusTwiceTheDepth) {
  for (double shape : {0.0, 0.8, -0.8}) {
    Rig rig;
    rig.chn.set_period(0.1);
    rig.chn.set_delay(0.005);
    rig.chn.set_depth(0.002);
    rig.chn.set_wf_shape(shape);
    rig.chn.clear_buffers();
    const auto out = rig.run(ramp(20000));
    double lo = 1e9;
    double hi = -1e9;
    for (std::size_t k = 5000; k < out.size(); ++k) {
      lo = std::min(lo, delay_at(out, k));
      hi = std::max(hi, delay_at(out, k));
    }
    EXPECT_NEAR(lo, 0.005 * FS, 1.5) << shape;
    EXPECT_NEAR(hi, 0.009 * FS, 1.5) << shape;
  }
}

TEST(SwirloChn, RampDownSweepsTheDelayDownwards) {
  struct Case {
    SwirloWfType type;
    bool rising;
  };
  for (const auto c : {Case{kiv::tessor::genlib::swirlo::SwirloWfType_RAMP_UP, true},
                       Case{kiv::tessor::genlib::swirlo::SwirloWfType_RAMP_DOWN, false}}) {
    Rig rig;
    rig.chn.set_period(0.1);
    rig.chn.set_delay(0.005);
    rig.chn.set_depth(0.002);
    rig.chn.set_wf_type(c.type);
    rig.chn.resync(0);
    rig.chn.clear_buffers();
    const auto out = rig.run(ramp(12000));
    // Within one cycle (4410 samples), well away from its wrap.
    const double d1 = delay_at(out, 4410 + 1000);
    const double d2 = delay_at(out, 4410 + 3000);
    if (c.rising) {
      EXPECT_GT(d2, d1 + 30) << c.type;
    } else {
      EXPECT_LT(d2, d1 - 30) << c.type;
    }
  }
}

TEST(SwirloChn, ABaseDelayShorterThanABlockMakesChunksShorter) {
  Rig rig;
  rig.chn.set_delay(0.001); // 44.1 samples
  rig.chn.set_depth(0);
  rig.chn.clear_buffers();
  // The echo comes out in the very block the impulse went in.
  std::vector<float> out(512);
  const auto in = impulse(512);
  rig.chn.process_block(out.data(), in.data(), 512);
  EXPECT_EQ(kiv::test::find_delay(in, out, 200), 44);
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.8f);
}

TEST(SwirloChn, ADelayOfZeroIsHeldToTheLineMinimumAndBlocksStillEnd) {
  Rig rig;
  rig.chn.set_delay(0);
  rig.chn.set_depth(0);
  rig.chn.clear_buffers();
  const auto in = kiv::test::make_sine(1000, FS, 2048);
  const auto out = rig.run(in, 1024);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return std::isfinite(x); }));
  EXPECT_EQ(kiv::test::find_delay(in, out, 40), 4);
}

TEST(SwirloChn, TheSweepNeverGoesBeyondTheLine) {
  Rig rig;
  rig.chn.set_period(0.05);
  rig.chn.set_delay(0.07);
  rig.chn.set_depth(0.05);
  rig.chn.clear_buffers();
  const auto out = rig.run(ramp(30000));
  for (std::size_t k = 10000; k < out.size(); ++k) {
    ASSERT_LE(delay_at(out, k), SwirloChn::MAX_DLY_TIME * FS + 1) << k;
    ASSERT_GE(delay_at(out, k), 0.07 * FS - 1) << k;
  }
}

TEST(SwirloChn, VoiceCountsAreHeldToOneToFour) {
  const auto in = kiv::test::make_sine(300, FS, 4000);
  struct Case {
    int asked;
    int held;
  };
  for (const auto c : {Case{0, 1}, Case{-3, 1}, Case{9, 4}}) {
    Rig a;
    Rig b;
    a.chn.set_nbr_voices(c.asked);
    b.chn.set_nbr_voices(c.held);
    EXPECT_EQ(a.run(in), b.run(in)) << c.asked;
  }
}

TEST(SwirloChn, FeedbackRepeatsTheEchoes) {
  Rig rig;
  rig.chn.set_delay(100 / FS);
  rig.chn.set_depth(0);
  rig.chn.set_feedback(0.5);
  rig.chn.clear_buffers();
  const auto out = rig.run(impulse(1000));
  EXPECT_NEAR(out[100], 1.0, 1e-5);
  EXPECT_NEAR(out[200], 0.5, 1e-5);
  EXPECT_NEAR(out[300], 0.25, 1e-5);
  EXPECT_NEAR(out[250], 0.0, 1e-5);
}

TEST(SwirloChn, AFeedbackChangeRampsOverOneBlock) {
  Rig rig;
  rig.chn.set_delay(100 / FS);
  rig.chn.set_depth(0);
  rig.chn.clear_buffers();
  rig.chn.set_feedback(0.5);
  const auto in = impulse(400);
  std::vector<float> out(400);
  rig.chn.process_block(out.data(), in.data(), 400);
  EXPECT_NEAR(out[100], 1.0, 1e-5);
  // Fed back at sample 100 of 400 with a gain of 0.5 * 100 / 400.
  EXPECT_NEAR(out[200], 0.125, 1e-5);
  EXPECT_NEAR(out[300], 0.125 * 0.25, 1e-5);
  const std::vector<float> zeros(400, 0.0f);
  rig.chn.process_block(out.data(), zeros.data(), 400);
  // The last echo went back in at sample 300, with 0.5 * 300 / 400; from
  // now on the full 0.5.
  EXPECT_NEAR(out[0], 0.125 * 0.25 * 0.375, 1e-6);
  EXPECT_NEAR(out[100], 0.125 * 0.25 * 0.375 * 0.5, 1e-6);
}

TEST(SwirloChn, VoicesAddedWhileRunningStayPhaseLockedToVoiceZero) {
  const auto in = kiv::test::make_sine(700, FS, 20000);
  Rig all;
  Rig late;
  for (Rig *r : {&all, &late}) {
    r->chn.set_period(0.2);
    r->chn.set_depth(0.003);
    r->chn.resync(0.3);
    r->chn.clear_buffers();
  }
  all.chn.set_nbr_voices(3);
  std::vector<float> out_all(in.size());
  std::vector<float> out_late(in.size());
  for (std::size_t pos = 0; pos < in.size(); pos += BLOCK) {
    if (pos == 4096) {
      late.chn.set_nbr_voices(3);
    }
    const long n = std::min(BLOCK, long(in.size() - pos));
    all.chn.process_block(out_all.data() + pos, in.data() + pos, n);
    late.chn.process_block(out_late.data() + pos, in.data() + pos, n);
  }
  // Once the added voices' readers have reached their sweep, both agree.
  for (std::size_t k = 6000; k < in.size(); ++k) {
    ASSERT_NEAR(out_late[k], out_all[k], 1e-4) << k;
  }
}

TEST(SwirloChn, ChangingTheChannelPhaseShiftsEveryVoice) {
  const auto in = kiv::test::make_sine(700, FS, 12000);
  Rig a;
  Rig b;
  for (Rig *r : {&a, &b}) {
    r->chn.set_period(0.1);
    r->chn.set_depth(0.003);
    r->chn.set_nbr_voices(2);
  }
  a.chn.resync(0);
  a.chn.set_rel_phase(0.25);
  b.chn.set_rel_phase(0.25);
  b.chn.resync(0);
  a.chn.clear_buffers();
  b.chn.clear_buffers();
  EXPECT_EQ(a.run(in), b.run(in));
}

TEST(SwirloChn, ClearingSilencesTheLine) {
  Rig rig;
  rig.chn.set_feedback(0.7);
  rig.run(kiv::test::make_sine(500, FS, 5000));
  rig.chn.clear_buffers();
  const auto out = rig.run(std::vector<float>(3000, 0.0f));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0; }));
}

TEST(SwirloChn, ProcessingAndSettingAllocateNothing) {
  Rig rig;
  const auto in = kiv::test::make_sine(500, FS, 4096);
  std::vector<float> out(in.size());
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (int t = 0; t < kiv::tessor::genlib::swirlo::SwirloWfType_NBR_ELT; ++t) {
    rig.chn.set_wf_type(SwirloWfType(t));
    rig.chn.set_nbr_voices(1 + t % 4);
    rig.chn.set_wf_shape(0.3 * t - 0.5);
    rig.chn.set_feedback(0.1 * t);
    rig.chn.set_delay(0.002 + 0.004 * t);
    rig.chn.process_block(out.data(), in.data(), long(in.size()));
  }
  rig.chn.clear_buffers();
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
