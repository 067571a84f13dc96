#include "kiv/dsp/resmp/InterpolatorHermite43.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::dsp::resmp::InterpolatorHermite43;
using kiv::math::FixedPoint;

TEST(InterpolatorHermite43, DescribesItself) {
  InterpolatorHermite43 interp;
  EXPECT_EQ(interp.get_impulse_len(), 4);
  EXPECT_DOUBLE_EQ(interp.get_group_delay().get_val(), 2.0);
  EXPECT_EQ(interp.get_nbr_chn(), 1);
  interp.start(2);
  EXPECT_EQ(interp.get_nbr_chn(), 2);
}

TEST(InterpolatorHermite43, FractionZeroReturnsTheSecondTapExactly) {
  InterpolatorHermite43 interp;
  const std::vector<float> src = {0.3f, -1.7f, 2.9f, 0.11f, -0.6f, 5.5f, 0.01f};
  std::vector<float> dst(4, 99.0f);
  FixedPoint pos(0.0);
  const long n = interp.process_block(dst.data(), 4, src.data(), 0, long(src.size()), pos, FixedPoint(1.0));
  ASSERT_EQ(n, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dst[std::size_t(i)], src[std::size_t(i) + 1]) << i;
  }
}

TEST(InterpolatorHermite43, ReproducesARampAndAParabolaBetweenSamples) {
  InterpolatorHermite43 interp;
  std::vector<float> ramp(16);
  std::vector<float> par(16);
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = float(i) * 0.5f;
    par[i] = float(i * i) * 0.01f;
  }
  std::vector<float> dst(8);
  FixedPoint pos(2.25);
  interp.process_block(dst.data(), 8, ramp.data(), 0, 16, pos, FixedPoint(0.5));
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(dst[std::size_t(i)], float((3.25 + 0.5 * i) * 0.5)) << i;
  }
  pos.set_val(2.5);
  interp.process_block(dst.data(), 8, par.data(), 0, 16, pos, FixedPoint(0.5));
  for (int i = 0; i < 8; ++i) {
    const double x = 3.5 + 0.5 * i;
    EXPECT_NEAR(dst[std::size_t(i)], x * x * 0.01, 1e-5) << i;
  }
}

TEST(InterpolatorHermite43, StopsBeforeTapsLeaveTheRange) {
  InterpolatorHermite43 interp;
  const std::vector<float> src(10, 1.0f);
  std::vector<float> dst(20, 0.0f);
  FixedPoint pos(2.0);
  // Positions 2 to 6 have their four taps inside [0, 10).
  EXPECT_EQ(interp.process_block(dst.data(), 20, src.data(), 0, 10, pos, FixedPoint(1.0)), 5);
  EXPECT_EQ(pos.get_int_val(), 7);
  // Backwards, positions below the start stop it.
  pos.set_val(3.0);
  EXPECT_EQ(interp.process_block(dst.data(), 20, src.data(), 2, 10, pos, FixedPoint(-1.0)), 2);
  pos.set_val(0.0);
  EXPECT_EQ(interp.process_block(dst.data(), 0, src.data(), 0, 10, pos, FixedPoint(1.0)), 0);
}

} // namespace
