#include "kiv/dsp/DelayLineData.h"

#include <gtest/gtest.h>

namespace {

using kiv::dsp::DelayLineData;

TEST(DelayLineData, TheRingIsThePowerOfTwoAboveTimeAndExtra) {
  struct Case {
    double rate;
    double time;
    long extra;
    long len;
  };
  const Case cases[] = {
      {1.0, 1000.0, 2048, 4096}, {1.0, 2048.0, 2048, 4096}, {1.0, 2049.0, 2048, 8192},
      {44100.0, 0.01, 0, 512},   {1.0, 0.5, 0, 1},
  };
  for (const Case &c : cases) {
    DelayLineData<float> d;
    d.set_extra_len(c.extra);
    d.set_sample_freq(c.rate);
    d.set_max_delay_time(c.time);
    EXPECT_EQ(d.get_len(), c.len) << c.time;
    EXPECT_EQ(d.get_mask(), c.len - 1);
    ASSERT_NE(d.get_buffer(), nullptr);
  }
}

TEST(DelayLineData, NothingIsSizedUntilRateAndTimeAreSet) {
  DelayLineData<float> d;
  d.set_max_delay_time(10.0);
  EXPECT_EQ(d.get_buffer(), nullptr);
  EXPECT_EQ(d.get_len(), 0);
  d.set_sample_freq(1.0);
  EXPECT_EQ(d.get_len(), 16);
}

TEST(DelayLineData, UnrolledMarginsSitAroundTheRing) {
  DelayLineData<float> d;
  d.set_sample_freq(1.0);
  d.set_unroll_pre(3);
  d.set_unroll_post(5);
  EXPECT_EQ(d.get_buffer(), nullptr);
  d.set_max_delay_time(8.0);
  float *ring = d.get_buffer();
  ASSERT_NE(ring, nullptr);
  // Margins are writable: three before, five after.
  ring[-3] = 1.0f;
  ring[8 + 4] = 2.0f;
  d.clear_buffers();
  EXPECT_EQ(ring[-3], 0.0f);
  EXPECT_EQ(ring[12], 0.0f);
}

TEST(DelayLineData, ACopyOwnsItsRing) {
  DelayLineData<float> d;
  d.set_sample_freq(1.0);
  d.set_max_delay_time(4.0);
  d.get_buffer()[1] = 7.0f;
  DelayLineData<float> copy(d);
  EXPECT_NE(copy.get_buffer(), d.get_buffer());
  EXPECT_EQ(copy.get_buffer()[1], 7.0f);
  DelayLineData<float> other;
  other = d;
  EXPECT_NE(other.get_buffer(), d.get_buffer());
  EXPECT_EQ(other.get_len(), 4);
}

} // namespace
