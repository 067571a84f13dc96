#include "kiv/dsp/Biquad.h"
#include "kiv/dsp/DesignEq2p.h"
#include "kiv/dsp/TransS.h"
#include "kiv/dsp/TransSZBilin.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using kiv::dsp::Biquad;
using kiv::dsp::DesignEq2p;
using kiv::dsp::TransS;
using kiv::dsp::TransSZBilin;
using kiv::test::make_sine;
using kiv::test::measure_gain_db;

constexpr double FS = 48000;

std::vector<float> run(Biquad &biq, const std::vector<float> &in) {
  std::vector<float> out(in.size());
  biq.process_block(out.data(), in.data(), long(in.size()));
  return out;
}

// Gain in dB at freq of the s-plane section mapped at f0, measured over the
// second half of two seconds.
double mapped_gain_db(const double bs[3], const double as[3], double f0, double freq) {
  float bz[3];
  float az[3];
  TransSZBilin::map_s_to_z(bz, az, bs, as, f0, FS);
  Biquad biq;
  biq.set_z_eq(bz, az);
  const auto in = make_sine(freq, FS, std::size_t(FS * 2));
  const auto out = run(biq, in);
  return measure_gain_db(in, out, freq, FS, in.size() / 2, in.size());
}

TEST(DesignEq2p, DcKillerAt15HzBlocksDcAndPasses1kHz) {
  double bs[3];
  double as[3];
  DesignEq2p::make_dc_killer(bs, as);
  EXPECT_NEAR(mapped_gain_db(bs, as, 15, 1000), 0, 0.1);

  float bz[3];
  float az[3];
  TransSZBilin::map_s_to_z(bz, az, bs, as, 15, FS);
  Biquad biq;
  biq.set_z_eq(bz, az);
  const std::vector<float> dc(std::size_t(FS * 2), 1.0f);
  const auto out = run(biq, dc);
  EXPECT_LT(std::fabs(out.back()), 1e-3);
}

TEST(DesignEq2p, ButterworthLowAndHighPassAreThreeDbDownAtTheDesignFrequency) {
  const double q = 1 / std::numbers::sqrt2;
  double bs[3];
  double as[3];
  DesignEq2p::make_low_pass(bs, as, q);
  EXPECT_NEAR(mapped_gain_db(bs, as, 1000, 1000), -3.0103, 0.01);
  EXPECT_NEAR(mapped_gain_db(bs, as, 1000, 50), 0, 0.01);
  DesignEq2p::make_hi_pass(bs, as, q);
  EXPECT_NEAR(mapped_gain_db(bs, as, 1000, 1000), -3.0103, 0.01);
  EXPECT_NEAR(mapped_gain_db(bs, as, 1000, 12000), 0, 0.05);
}

TEST(DesignEq2p, PeaksAndShelvesReachTheirGains) {
  const double gain = 4; // +12 dB
  const double gain_db = 20 * std::log10(gain);
  struct Case {
    const char *name;
    void (*make)(double *, double *, double, double);
    double at_f0_db;
    double low_db;
    double high_db;
  };
  const Case cases[] = {
      {"3db_peak", &DesignEq2p::make_3db_peak, gain_db, 0, 0},
      {"mid_peak", &DesignEq2p::make_mid_peak, gain_db, 0, 0},
      {"3db_shelf_lo", &DesignEq2p::make_3db_shelf_lo, gain_db - 3.0103, gain_db, 0},
      {"3db_shelf_hi", &DesignEq2p::make_3db_shelf_hi, gain_db - 3.0103, 0, gain_db},
      {"mid_shelf_lo", &DesignEq2p::make_mid_shelf_lo, gain_db / 2, gain_db, 0},
      {"mid_shelf_hi", &DesignEq2p::make_mid_shelf_hi, gain_db / 2, 0, gain_db},
  };
  for (const auto &c : cases) {
    double bs[3];
    double as[3];
    c.make(bs, as, 1 / std::numbers::sqrt2, gain);
    // A peak of unit q is wide: judge the far sides well away from it.
    EXPECT_NEAR(mapped_gain_db(bs, as, 1000, 1000), c.at_f0_db, 0.3) << c.name;
    EXPECT_NEAR(mapped_gain_db(bs, as, 1000, 10), c.low_db, 0.1) << c.name;
    EXPECT_NEAR(mapped_gain_db(bs, as, 1000, 23000), c.high_db, 0.6) << c.name;
  }
}

TEST(DesignEq2p, NyquistPeakReachesItsGainAtTheCentreAndUnityAtDc) {
  for (double freq : {1000.0, 15000.0}) {
    float bz[3];
    float az[3];
    DesignEq2p::make_nyq_peak(bz, az, 2.0, 4.0, freq, FS / 2);
    Biquad biq;
    biq.set_z_eq(bz, az);
    const auto in = make_sine(freq, FS, std::size_t(FS));
    const auto out = run(biq, in);
    EXPECT_NEAR(measure_gain_db(in, out, freq, FS, in.size() / 2, in.size()), 20 * std::log10(4.0), 0.1) << freq;
    EXPECT_NEAR((bz[0] + bz[1] + bz[2]) / (1 + az[1] + az[2]), 1.0, 1e-3) << freq;
  }
}

TEST(DesignEq2p, NyquistPeakOfUnityGainPassesUnchanged) {
  float bz[3];
  float az[3];
  DesignEq2p::make_nyq_peak(bz, az, 2.0, 1.0, 1000, FS / 2);
  EXPECT_EQ(bz[0], 1.0f);
  EXPECT_EQ(bz[1], 0.0f);
  EXPECT_EQ(az[1], 0.0f);
  EXPECT_EQ(az[2], 0.0f);
}

TEST(TransS, PolynomialsFromRoots) {
  double p1[2];
  TransS::conv_roots_real_to_poly_1(p1, 2, 3);
  EXPECT_DOUBLE_EQ(p1[0], -6);
  EXPECT_DOUBLE_EQ(p1[1], 2);
  double p2[3];
  TransS::conv_roots_real_to_poly_2(p2, 2, 3, -1);
  EXPECT_DOUBLE_EQ(p2[0], -6);
  EXPECT_DOUBLE_EQ(p2[1], -4);
  EXPECT_DOUBLE_EQ(p2[2], 2);
  TransS::conv_roots_cplx_to_poly_2(p2, 1, {-0.5, 2});
  EXPECT_DOUBLE_EQ(p2[0], 4.25);
  EXPECT_DOUBLE_EQ(p2[1], 1);
  EXPECT_DOUBLE_EQ(p2[2], 1);
}

TEST(TransS, BandPassRootsSolveTheirQuadratic) {
  const TransS::Cplx cases[] = {{-0.7071, 0.7071}, {-1, 0}, {-0.2, 0.98}, {0, 0}};
  for (const auto z : cases) {
    for (double bw : {0.1, 0.5, 2.0}) {
      TransS::Cplx z1;
      TransS::Cplx z2;
      TransS::conv_lp_pz_to_pb_pz(z1, z2, z, bw);
      const TransS::Cplx u = bw * z;
      EXPECT_LT(std::abs(z1 * z1 - u * z1 + 1.0), 1e-9) << z << " " << bw;
      EXPECT_LT(std::abs(z2 * z2 - u * z2 + 1.0), 1e-9) << z << " " << bw;
      EXPECT_LT(std::abs(z1 * z2 - 1.0), 1e-9);
    }
  }
}

TEST(TransS, BandPassSectionsTakeTheTwoPoles) {
  double b1[3];
  double a1[3];
  double b2[3];
  double a2[3];
  const TransS::Cplx p(-0.5, 0.8);
  TransS::conv_lp_ap_to_pb_biq(b1, a1, b2, a2, p, 0.3);
  TransS::Cplx z1;
  TransS::Cplx z2;
  TransS::conv_lp_pz_to_pb_pz(z1, z2, p, 0.3);
  EXPECT_DOUBLE_EQ(b1[1], 0.3);
  EXPECT_DOUBLE_EQ(b2[1], 0.3);
  EXPECT_DOUBLE_EQ(a1[1], -2 * z1.real());
  EXPECT_DOUBLE_EQ(a2[2], std::norm(z2));
}

TEST(TransSZBilin, PrewarpingKeepsTheReferenceAndMovesOthers) {
  EXPECT_DOUBLE_EQ(TransSZBilin::prewarp_freq_rel(1000, 1000, FS), 1000);
  EXPECT_GT(TransSZBilin::prewarp_freq_rel(10000, 1000, FS), 10000);
  EXPECT_DOUBLE_EQ(TransSZBilin::prewarp_freq_rel_mul(5000, 1000, FS),
                   TransSZBilin::prewarp_freq_rel(5000, 1000, FS) / 5000);

  // A resonance at 8 times the reference lands where it belongs once warped.
  const double q = 4;
  double bs[3] = {1, 0, 0};
  double as[3] = {64, 8.0 / q, 1};
  TransSZBilin::prewarp_biquad(bs, as, 1000, FS);
  float bz[3];
  float az[3];
  TransSZBilin::map_s_to_z(bz, az, bs, as, 1000, FS);
  // The pole angle of the mapped section is the resonance.
  const double cos_w = -az[1] / (2 * std::sqrt(az[2]));
  EXPECT_NEAR(std::acos(cos_w) * FS / (2 * std::numbers::pi), 8000, 80);
}

} // namespace
