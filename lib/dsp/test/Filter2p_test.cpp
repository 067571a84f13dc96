#include "dsp/Filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

dsp::Filter2p make(int type, float r, float q = 1) {
  dsp::Filter2p f;
  f.set_type(type);
  f.set_reso(r);
  f.set_q(q);
  f.set_freq(1000);
  f.set_sample_freq(44100);
  f.update_eq();
  return f;
}

TEST(Filter2p, LowPassIsUnityAtDcAndThreeDbDownAtTheCutOff) {
  const dsp::Filter2p f = make(dsp::Filter2p::Type_LOW_PASS, 0.7071f);
  EXPECT_NEAR(1.0, std::abs(f.response(0, 44100)), 1e-5);
  EXPECT_NEAR(-3.01, 20 * std::log10(std::abs(f.response(1000, 44100))), 0.01);
  EXPECT_LT(std::abs(f.response(20000, 44100)), 0.01);
}

TEST(Filter2p, ResonatorGainAtTheCentre) {
  const dsp::Filter2p f = make(dsp::Filter2p::Type_RESONATOR, 2.0f);
  EXPECT_NEAR(2.0, std::abs(f.response(1000, 44100)), 1e-4);
  EXPECT_NEAR(1.0, std::abs(f.response(0, 44100)), 1e-5);
  EXPECT_NEAR(1.0, std::abs(f.response(22050, 44100)), 1e-4);
}

TEST(Filter2p, HighPassAndBandPass) {
  const dsp::Filter2p hp = make(dsp::Filter2p::Type_HIGH_PASS, 0.7071f);
  EXPECT_NEAR(0.0, std::abs(hp.response(0, 44100)), 1e-6);
  EXPECT_NEAR(1.0, std::abs(hp.response(22050, 44100)), 1e-4);
  const dsp::Filter2p bp = make(dsp::Filter2p::Type_BAND_PASS, 0.5f, 4.0f);
  EXPECT_NEAR(0.5, std::abs(bp.response(1000, 44100)), 1e-4);
  EXPECT_NEAR(0.0, std::abs(bp.response(0, 44100)), 1e-6);
}

TEST(Filter2p, BiquadBlocksEqualSamplesFromEitherRingPosition) {
  std::vector<float> src(70);
  for (std::size_t i = 0; i < src.size(); ++i) {
    src[i] = std::sin(0.3f * static_cast<float>(i)) + 0.2f;
  }
  for (const int lead : {0, 1}) {
    for (const long n : {1L, 2L, 3L, 64L}) {
      dsp::Filter2p a = make(dsp::Filter2p::Type_RESONATOR, 3.0f, 2.0f);
      dsp::Filter2p b = a;
      for (int i = 0; i < lead; ++i) {
        a.process_sample(0.7f);
        b.process_sample(0.7f);
      }
      std::vector<float> by_block(static_cast<std::size_t>(n));
      a.process_block(by_block.data(), src.data(), n);
      for (long i = 0; i < n; ++i) {
        ASSERT_EQ(b.process_sample(src[static_cast<std::size_t>(i)]), by_block[static_cast<std::size_t>(i)])
            << lead << " " << n << " " << i;
      }
      // And the state afterwards matches.
      EXPECT_EQ(b.process_sample(0.1f), a.process_sample(0.1f));
    }
  }
}

TEST(Filter2p, MixAddsToTheDestination) {
  dsp::Filter2p a = make(dsp::Filter2p::Type_LOW_PASS, 0.7071f);
  dsp::Filter2p b = a;
  std::vector<float> src(9, 1.0f);
  std::vector<float> out(9);
  std::vector<float> mixed(9, 0.5f);
  a.process_block(out.data(), src.data(), 9);
  b.process_block_mix(mixed.data(), src.data(), 9);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_FLOAT_EQ(out[i] + 0.5f, mixed[i]);
  }
  a.process_block(out.data(), src.data(), 0);
}

TEST(Filter2p, ClippingIsCubicInsideTheLoop) {
  dsp::Biquad wire;
  EXPECT_FLOAT_EQ(0.9375f, wire.process_sample_clip(1.5f, 1.0f));
  float buf[1] = {1.5f};
  dsp::Biquad wire2;
  wire2.process_block_clip(buf, 1, 1.0f);
  EXPECT_FLOAT_EQ(0.9375f, buf[0]);
}

TEST(Filter2p, LimiterDividesByTheFollowerAboveOne) {
  dsp::EnvFollowerBase env;
  env.set_coefs(1.0f, 0.0f);
  dsp::Biquad wire;
  EXPECT_FLOAT_EQ(0.5f, wire.process_sample_limit(0.5f, env, 1.0f));
  EXPECT_FLOAT_EQ(0.5f, wire.process_sample_limit(4.0f, env, 2.0f)); // follower at 4 * 2: 4 / 8
}

TEST(Filter2p, DcKillerAndShelves) {
  dsp::DcKiller1 dc;
  dc.set_sample_freq(44100);
  float y = 0;
  for (int i = 0; i < 200000; ++i) {
    y = dc.process_sample(1.0f);
  }
  EXPECT_NEAR(0.0f, y, 1e-4f);
  dsp::Shelf low;
  low.set_level(2);
  low.set_freq(1000);
  low.make_low_shelf();
  // Gain at DC: (b0 + b1) / (1 + a1); at fs/2: (b0 - b1) / (1 - a1).
  EXPECT_NEAR(2.0f, (low.get_b0() + low.get_b1()) / (1 + low.get_a1()), 1e-5f);
  EXPECT_NEAR(1.0f, (low.get_b0() - low.get_b1()) / (1 - low.get_a1()), 1e-5f);
}

TEST(Filter2p, DenormalsAreKilled) {
  const float denormal = std::numeric_limits<float>::denorm_min() * 8;
  EXPECT_TRUE(dsp::is_denormal(denormal));
  EXPECT_FALSE(dsp::is_denormal(-0.0f));
  EXPECT_FALSE(dsp::is_denormal(1e-30f));
  dsp::OnePole p;
  p.process_sample(denormal);
  EXPECT_FALSE(p.check_denormal());
  p.kill_denormal();
  EXPECT_TRUE(p.check_denormal());
  EXPECT_EQ(0.0f, p.get_latest_output_sample());
  p.process_sample(-0.0f);
  p.kill_denormal();
  EXPECT_FALSE(std::signbit(p.get_latest_output_sample()));
  p.process_sample(0.25f);
  p.kill_denormal();
  EXPECT_EQ(0.25f, p.get_latest_output_sample());
}

TEST(Filter2p, FastTransformIsCloseAtLowFrequencies) {
  dsp::Filter2p a = make(dsp::Filter2p::Type_LOW_PASS, 0.7071f);
  a.set_freq(100);
  a.transform_s_to_z();
  const double exact = std::abs(a.response(100, 44100));
  a.transform_s_to_z_fast();
  EXPECT_NEAR(exact, std::abs(a.response(100, 44100)), 1e-3);
  EXPECT_NEAR(a.wrap_freq_blt(50), a.wrap_freq_blt_fast(50), 1e-4);
}

TEST(Filter2p, DesignFormulas) {
  double eq[3];
  dsp::FilterSTransform::real_roots_2_eq2(eq, -1, -2, 3);
  EXPECT_DOUBLE_EQ(6, eq[0]);
  EXPECT_DOUBLE_EQ(9, eq[1]);
  EXPECT_DOUBLE_EQ(3, eq[2]);
  dsp::FilterSTransform::cplx_roots_2_eq2(eq, {-1, 1}, 1);
  EXPECT_DOUBLE_EQ(2, eq[0]);
  EXPECT_DOUBLE_EQ(2, eq[1]);
  double eq1[2];
  dsp::FilterSTransform::real_roots_2_eq1(eq1, -3, 2);
  EXPECT_DOUBLE_EQ(6, eq1[0]);
  std::complex<double> p1;
  std::complex<double> p2;
  dsp::FilterSTransform::lp_2_pb_polezero(p1, p2, {-0.5, 0.8}, 0.2);
  // Both are roots of p^2 - bw lambda p + 1.
  for (const auto &p : {p1, p2}) {
    EXPECT_NEAR(0.0, std::abs(p * p - 0.2 * std::complex<double>(-0.5, 0.8) * p + 1.0), 1e-12);
  }
  dsp::Filter2p b1;
  dsp::Filter2p b2;
  dsp::FilterSTransform::lp_2_pb_all_pole_biq(b1, b2, {-0.5, 0.8}, 0.2, 1000);
  b1.update_eq();
  EXPECT_TRUE(std::isfinite(std::abs(b1.response(1000, 44100))));
}

} // namespace
