#include "dsp/MusicalFnc.h"

#include <gtest/gtest.h>

namespace {

TEST(BasicFncMusical, RoundToRatioSnapsToSimpleRatios) {
  EXPECT_NEAR(7.01955, dsp::MusicalFnc::round_to_ratio(7.0), 1e-5);
  EXPECT_DOUBLE_EQ(12.0, dsp::MusicalFnc::round_to_ratio(12.0));
  EXPECT_DOUBLE_EQ(0.0, dsp::MusicalFnc::round_to_ratio(0.5));
  EXPECT_NEAR(0.98955, dsp::MusicalFnc::round_to_ratio(1.0), 1e-5);
}

} // namespace
