#include "kiv/lurn/BufferClearer.h"

#include "kiv/dsp/BasicMixing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using kiv::lurn::BufferClearer;

class BufferClearerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { kiv::dsp::BasicMixing::setup(); }
};

TEST_F(BufferClearerTest, FastClearLeavesTwoTinyValuesInZeros) {
  std::vector<float> buf(8, 1.0f);
  BufferClearer::clear_buf_antidenormal_fast(buf.data(), 8);
  const float minus_3 = -3.0f * 1e-18f;
  const float plus_7 = 7.0f * 1e-18f;
  const std::vector<float> expected = {0.0f, 0.0f, 0.0f, 0.0f, minus_3, 0.0f, 0.0f, plus_7};
  EXPECT_EQ(buf, expected);
  EXPECT_FLOAT_EQ(buf[4], -3e-18f);
  EXPECT_FLOAT_EQ(buf[7], 7e-18f);

  float one = 1.0f;
  BufferClearer::clear_buf_antidenormal_fast(&one, 1);
  EXPECT_EQ(one, plus_7);

  std::vector<float> odd(5, 1.0f);
  BufferClearer::clear_buf_antidenormal_fast(odd.data(), 5);
  EXPECT_EQ(odd, (std::vector<float>{0.0f, 0.0f, minus_3, 0.0f, plus_7}));
}

TEST_F(BufferClearerTest, NoiseClearIsRepeatableTinyAndPositive) {
  std::vector<float> first(2048, -1.0f);
  std::vector<float> second(2048, 5.0f);
  BufferClearer::clear_buf_antidenormal(first.data(), 2048);
  BufferClearer::clear_buf_antidenormal(second.data(), 2048);
  EXPECT_EQ(first, second);
  EXPECT_EQ(std::bit_cast<uint32_t>(first[0]), 0x21800000u);
  bool varied = false;
  for (float v : first) {
    EXPECT_GT(v, 0.0f);
    EXPECT_GE(v, std::ldexp(1.0f, -60));
    EXPECT_LT(v, std::ldexp(1.0f, -59));
    varied |= v != first[0];
  }
  EXPECT_TRUE(varied);
}

TEST_F(BufferClearerTest, ACountBelowOneTouchesNothing) {
  for (long n : {0L, -1L, -2048L}) {
    SCOPED_TRACE(n);
    std::vector<float> buf(4, 2.0f);
    BufferClearer::clear_buf_antidenormal(buf.data() + 2, n);
    BufferClearer::clear_buf_antidenormal_fast(buf.data() + 2, n);
    EXPECT_EQ(buf, std::vector<float>(4, 2.0f));
  }
}

} // namespace
