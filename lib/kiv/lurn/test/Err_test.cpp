#include "kiv/lurn/Err.h"

#include <gtest/gtest.h>

namespace {

TEST(LurnErr, CodesFillTheEngineZone) {
  EXPECT_EQ(kiv::lurn::Err_OK, 0);
  EXPECT_EQ(kiv::lurn::Err_ZONE, -11500);
  EXPECT_EQ(kiv::lurn::Err_EXCEPTION, -11500);
  EXPECT_EQ(kiv::lurn::Err_UNKNOWN_ID, -11499);
  EXPECT_EQ(kiv::lurn::Err_CURVE_END_NOT_A_BREAK_POINT, -11493);
  EXPECT_EQ(kiv::lurn::Err_INDEX_OUT_OF_RANGE, -11484);
  EXPECT_EQ(kiv::lurn::Err_CANNOT_REMOVE_LAST_TEMPO_ELT, -11464);
  EXPECT_EQ(kiv::lurn::Err_CANNOT_REMOVE_LAST_TIMESIG_ELT, -11463);
  EXPECT_EQ(kiv::lurn::Err_DUPLICATED_TRACK_ID, -11448);
  EXPECT_EQ(kiv::lurn::Err_NO_CELL_AVAILABLE, -11425);
  EXPECT_EQ(kiv::lurn::Err_DATA_NOT_SET, -11417);
}

} // namespace
