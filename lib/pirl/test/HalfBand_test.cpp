#include "pirl/Downsampler2xSse.h"
#include "pirl/PolyphaseIir2Designer.h"
#include "pirl/Upsampler2xSse.h"

#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using pirl::PolyphaseIir2Designer;

std::vector<double> design(double atten, double tbw) {
  std::vector<double> coef(64);
  coef.resize(std::size_t(PolyphaseIir2Designer::compute_coefs(coef.data(), atten, tbw)));
  return coef;
}

// Level in dB of one frequency (cycles per sample) over a window.
double level_db(const std::vector<float> &sig, std::size_t beg, std::size_t len, double freq) {
  return 20 * std::log10(kiv::test::measure_amp(sig, freq, 1, beg, beg + len));
}

std::vector<float> sine(std::size_t len, double freq) { return kiv::test::make_sine(freq, 1, len); }

TEST(HalfBandDesigner, AttenuationAndWidthGiveTheCoefficientCounts) {
  const auto steep = design(69, 0.01);
  ASSERT_EQ(steep.size(), 8u);
  EXPECT_NEAR(steep.front(), 0.0771151, 1e-6);
  EXPECT_NEAR(steep.back(), 0.9820054, 1e-6);
  for (std::size_t i = 1; i < steep.size(); ++i) {
    EXPECT_GT(steep[i], steep[i - 1]);
  }
  const auto loose = design(69, 0.2);
  ASSERT_EQ(loose.size(), 3u);
  EXPECT_NEAR(loose[0], 0.0814300, 1e-6);
  EXPECT_NEAR(loose[1], 0.3156598, 1e-6);
  EXPECT_NEAR(loose[2], 0.7097708, 1e-6);
}

TEST(HalfBandDesigner, AttenuationReachedByACountAndWidth) {
  EXPECT_NEAR(PolyphaseIir2Designer::compute_atten_from_order_tbw(8, 0.01), 69.15, 0.01);
  // More coefficients, more attenuation.
  EXPECT_GT(PolyphaseIir2Designer::compute_atten_from_order_tbw(9, 0.01),
            PolyphaseIir2Designer::compute_atten_from_order_tbw(8, 0.01));
}

TEST(HalfBandDesigner, AnOrderOfOneBecomesThree) {
  double k = 0;
  double q = 0;
  PolyphaseIir2Designer::compute_transition_param(k, q, 0.2);
  EXPECT_EQ(PolyphaseIir2Designer::compute_order(0.01, q), 3);
  EXPECT_EQ(design(0.01, 0.2).size(), 1u);
  EXPECT_EQ(PolyphaseIir2Designer::compute_nbr_coefs_from_proto(0.01, 0.2), 1);
  EXPECT_EQ(PolyphaseIir2Designer::compute_nbr_coefs_from_proto(69, 0.01), 8);
}

TEST(HalfBandDesigner, AGivenCountMatchesTheDesignOfThatCount) {
  const auto steep = design(69, 0.01);
  double coef[8] = {};
  PolyphaseIir2Designer::compute_coefs_spec_order_tbw(coef, 8, 0.01);
  for (int i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(coef[i], steep[std::size_t(i)]);
  }
}

class HalfBandSteep : public ::testing::Test {
protected:
  void SetUp() override {
    const auto coef = design(69, 0.01);
    _dspl.set_coefs(coef.data());
    _uspl.set_coefs(coef.data());
  }
  pirl::Downsampler2xSse<8> _dspl;
  pirl::Upsampler2xSse<8> _uspl;
};

TEST_F(HalfBandSteep, SilenceGivesSilence) {
  std::vector<float> in(256, 0.0f);
  std::vector<float> out(128, 1.0f);
  _dspl.process_block(out.data(), in.data(), 128);
  for (float v : out) {
    EXPECT_EQ(v, 0.0f);
  }
}

TEST_F(HalfBandSteep, AnImpulseLeavesTheDecimatorFromItsSecondSample) {
  std::vector<float> in(64, 0.0f);
  in[0] = 1;
  std::vector<float> out(32);
  _dspl.process_block(out.data(), in.data(), 32);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_NE(out[1], 0.0f);
  in.assign(64, 0.0f);
  in[1] = 1;
  _dspl.clear_buffers();
  _dspl.process_block(out.data(), in.data(), 32);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_NE(out[1], 0.0f);
}

TEST_F(HalfBandSteep, DecimatorPassesDcWithUnityGain) {
  std::vector<float> in(8192, 0.5f);
  std::vector<float> out(4096);
  _dspl.process_block(out.data(), in.data(), 4096);
  EXPECT_NEAR(out.back(), 0.5f, 1e-5f);
}

TEST_F(HalfBandSteep, DecimatorStopsTheUpperBandBy69Db) {
  // 0.4 of the input rate folds to 0.2 of the output rate.
  const auto in = sine(16384, 0.4);
  std::vector<float> out(8192);
  _dspl.process_block(out.data(), in.data(), 8192);
  EXPECT_LT(level_db(out, 4096, 4000, 0.2), -69.0);
  // A low tone passes.
  const auto low = sine(16384, 0.05);
  _dspl.clear_buffers();
  _dspl.process_block(out.data(), low.data(), 8192);
  EXPECT_NEAR(level_db(out, 4096, 4000, 0.1), 0.0, 0.01);
}

TEST_F(HalfBandSteep, InPlaceDecimationEqualsTwoBuffers) {
  auto buf = sine(512, 0.03);
  std::vector<float> ref(256);
  pirl::Downsampler2xSse<8> other(_dspl);
  other.process_block(ref.data(), buf.data(), 256);
  _dspl.process_block(buf.data(), buf.data(), 256);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(buf[i], ref[i]);
  }
}

TEST_F(HalfBandSteep, SampleAndBlockFormsAgree) {
  const auto in = sine(200, 0.07);
  std::vector<float> blk(200);
  pirl::Upsampler2xSse<8> other(_uspl);
  _uspl.process_block(blk.data(), in.data(), 100);
  for (std::size_t i = 0; i < 100; ++i) {
    float o0 = 0;
    float o1 = 0;
    other.process_sample(o0, o1, in[i]);
    EXPECT_EQ(o0, blk[2 * i]);
    EXPECT_EQ(o1, blk[2 * i + 1]);
  }
}

TEST_F(HalfBandSteep, DecimatorSampleAndBlockFormsAgree) {
  const auto in = sine(400, 0.11);
  std::vector<float> blk(200);
  pirl::Downsampler2xSse<8> other(_dspl);
  _dspl.process_block(blk.data(), in.data(), 150);
  _dspl.process_block(blk.data() + 150, in.data() + 300, 50);
  for (std::size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(other.process_sample(in.data() + 2 * i), blk[i]) << i;
  }
}

// Runs blocks of the given lengths one after another and compares every
// output with the one-sample form fed the same input, bit for bit.
template <int N>
void expect_blocks_match_samples(const std::vector<long> &len_list) {
  double coef[N] = {};
  PolyphaseIir2Designer::compute_coefs_spec_order_tbw(coef, N, 0.05);
  pirl::Downsampler2xSse<N> dspl_blk;
  pirl::Downsampler2xSse<N> dspl_spl;
  pirl::Upsampler2xSse<N> uspl_blk;
  pirl::Upsampler2xSse<N> uspl_spl;
  dspl_blk.set_coefs(coef);
  dspl_spl.set_coefs(coef);
  uspl_blk.set_coefs(coef);
  uspl_spl.set_coefs(coef);
  long total = 0;
  for (long len : len_list) {
    total += len;
  }
  std::vector<float> in(std::size_t(total * 2));
  for (std::size_t i = 0; i < in.size(); ++i) {
    // A tone with a step, so that every cell moves.
    in[i] = float(std::sin(double(i) * 0.37)) * 0.8f + (i % 61 < 30 ? 0.25f : -0.5f);
  }
  std::vector<float> dspl_out(static_cast<std::size_t>(total));
  std::vector<float> uspl_out(static_cast<std::size_t>(total * 2));
  long pos = 0;
  for (long len : len_list) {
    dspl_blk.process_block(dspl_out.data() + pos, in.data() + pos * 2, len);
    uspl_blk.process_block(uspl_out.data() + pos * 2, in.data() + pos, len);
    pos += len;
  }
  for (long i = 0; i < total; ++i) {
    const auto idx = std::size_t(i);
    ASSERT_EQ(dspl_spl.process_sample(in.data() + i * 2), dspl_out[idx]) << "N " << N << " sample " << i;
    float o0 = 0;
    float o1 = 0;
    uspl_spl.process_sample(o0, o1, in[idx]);
    ASSERT_EQ(o0, uspl_out[2 * idx]) << "N " << N << " sample " << i;
    ASSERT_EQ(o1, uspl_out[2 * idx + 1]) << "N " << N << " sample " << i;
  }
}

TEST(HalfBandBlocks, EveryCountAndBlockLengthMatchesTheSampleForm) {
  const std::vector<std::vector<long>> split_list = {
      {1}, {1, 1, 1, 1}, {2, 3, 0, 5}, {7, 1, 64}, {300}, {0, 1, 2, 129, 1},
  };
  for (const auto &split : split_list) {
    expect_blocks_match_samples<1>(split);
    expect_blocks_match_samples<2>(split);
    expect_blocks_match_samples<3>(split);
    expect_blocks_match_samples<4>(split);
    expect_blocks_match_samples<5>(split);
    expect_blocks_match_samples<6>(split);
    expect_blocks_match_samples<7>(split);
    expect_blocks_match_samples<8>(split);
    expect_blocks_match_samples<9>(split);
    expect_blocks_match_samples<12>(split);
  }
}

TEST_F(HalfBandSteep, InterpolatorPassesDcWithoutGain) {
  std::vector<float> in(4096, 0.25f);
  std::vector<float> out(8192);
  _uspl.process_block(out.data(), in.data(), 4096);
  EXPECT_NEAR(out[8190], 0.25f, 1e-5f);
  EXPECT_NEAR(out[8191], 0.25f, 1e-5f);
}

TEST_F(HalfBandSteep, SetCoefsKeepsTheStateAndClearKeepsTheCoefficients) {
  std::vector<float> in(64, 1.0f);
  std::vector<float> out_a(32);
  std::vector<float> out_b(32);
  pirl::Downsampler2xSse<8> twin(_dspl);
  _dspl.process_block(out_a.data(), in.data(), 32);
  twin.process_block(out_b.data(), in.data(), 32);
  const auto coef = design(69, 0.01);
  _dspl.set_coefs(coef.data());
  _dspl.process_block(out_a.data(), in.data(), 32);
  twin.process_block(out_b.data(), in.data(), 32);
  EXPECT_EQ(out_a, out_b);
  _dspl.clear_buffers();
  twin.clear_buffers();
  EXPECT_EQ(_dspl.process_sample(in.data()), 0.0f);
  // The second output of a step shows the coefficients are still there.
  EXPECT_NE(_dspl.process_sample(in.data()), 0.0f);
}

TEST(HalfBandLoose, TheIdentityCellPassesItsInputThrough) {
  // With coefficient 0 a cell is a one-step delay (y = x1). The earlier
  // sample of a pair runs through lane 0 (such a delay) and then lane 2, the
  // identity cell: it leaves, halved, two calls later and only then.
  const double zero[3] = {0, 0, 0};
  pirl::Downsampler2xSse<3> dspl;
  dspl.set_coefs(zero);
  const float in_1[2] = {2.0f, 0.0f};
  const float in_0[2] = {0.0f, 0.0f};
  EXPECT_EQ(dspl.process_sample(in_1), 0.0f);
  EXPECT_EQ(dspl.process_sample(in_0), 0.0f);
  EXPECT_EQ(dspl.process_sample(in_0), 1.0f);
  EXPECT_EQ(dspl.process_sample(in_0), 0.0f);
}

TEST(HalfBandLoose, ThreeCoefficientsPassDc) {
  const auto coef = design(69, 0.2);
  pirl::Downsampler2xSse<3> dspl;
  dspl.set_coefs(coef.data());
  std::vector<float> in(512, -0.75f);
  std::vector<float> out(256);
  dspl.process_block(out.data(), in.data(), 256);
  EXPECT_NEAR(out.back(), -0.75f, 1e-5f);
}

} // namespace
