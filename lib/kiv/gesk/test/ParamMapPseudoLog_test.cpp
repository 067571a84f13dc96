#include "kiv/gesk/ParamMapPseudoLog.h"
#include "kiv/math/PseudoLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ParamMapPseudoLog, RunsFromZeroToTheScaleAndInvertsItself) {
  kiv::gesk::ParamMapPseudoLog map;
  map.set_scale(0.02);
  map.set_curve(std::log(20.0));
  EXPECT_DOUBLE_EQ(0.0, map.conv_norm_to_nat(0));
  EXPECT_NEAR(0.02, map.conv_norm_to_nat(1), 1e-15);
  // The depth's middle: 0.02·(√20 − 1)/19, about 3.65 ms.
  EXPECT_NEAR(0.02 * (std::sqrt(20.0) - 1) / 19, map.conv_norm_to_nat(0.5), 1e-15);
  for (const double n : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    EXPECT_NEAR(n, map.conv_nat_to_norm(map.conv_norm_to_nat(n)), 1e-12);
  }
}

TEST(ParamMapPseudoLog, ConfigTakesTheCurveFromTheRange) {
  kiv::gesk::ParamMapPseudoLog map;
  map.config(0.001, 1.0);
  EXPECT_NEAR(1.0, map.conv_norm_to_nat(1), 1e-12);
  EXPECT_NEAR(kiv::math::pseudo_expe(0.3, std::log(1000.0)), map.conv_norm_to_nat(0.3), 1e-15);
  map.config(0, 1); // refused: the map stays
  EXPECT_NEAR(1.0, map.conv_norm_to_nat(1), 1e-12);
  EXPECT_NEAR(0.3, kiv::math::pseudo_loge(kiv::math::pseudo_expe(0.3, 8), 8), 1e-12);
}

} // namespace
