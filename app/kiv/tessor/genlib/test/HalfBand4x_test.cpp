#include "kiv/tessor/genlib/Downsampler4x.h"
#include "kiv/tessor/genlib/Upsampler4x.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using kiv::tessor::genlib::Downsampler4x;
using kiv::tessor::genlib::Upsampler4x;

double level_db(const std::vector<float> &sig, std::size_t beg, std::size_t len, double freq) {
  std::complex<double> acc = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const double ph = 2 * std::numbers::pi * freq * double(i);
    acc += double(sig[beg + i]) * std::complex<double>(std::cos(ph), -std::sin(ph));
  }
  return 20 * std::log10(2 * std::abs(acc) / double(len));
}

std::vector<float> sine(std::size_t len, double freq) {
  std::vector<float> v(len);
  for (std::size_t i = 0; i < len; ++i) {
    v[i] = float(std::sin(2 * std::numbers::pi * freq * double(i)));
  }
  return v;
}

// Up 4x then down 4x, one channel.
std::vector<float> round_trip(Upsampler4x &uspl, Downsampler4x &dspl, int chn, const std::vector<float> &in) {
  const long n = long(in.size());
  std::vector<float> high(in.size() * 4);
  std::vector<float> out(in.size());
  uspl.process_block_1ch(chn, high.data(), in.data(), n);
  dspl.process_block_1ch(chn, out.data(), high.data(), n);
  return out;
}

TEST(HalfBand4x, UpThenDownKeepsA1kHzSineAt44k1) {
  Upsampler4x uspl;
  Downsampler4x dspl;
  uspl.set_nbr_chn(1);
  dspl.set_nbr_chn(1);
  const double freq = 1000.0 / 44100;
  const auto out = round_trip(uspl, dspl, 0, sine(44100, freq));
  // A whole number of periods: 441 samples hold 10.
  EXPECT_NEAR(level_db(out, 22050, 441 * 40, freq), 0.0, 0.01);
}

TEST(HalfBand4x, TheUpsampledSineHoldsNoImageAboveTheBand) {
  Upsampler4x uspl;
  uspl.set_nbr_chn(1);
  const double freq = 1000.0 / 44100;
  const auto in = sine(8820, freq);
  std::vector<float> high(in.size() * 4);
  uspl.process_block_1ch(0, high.data(), in.data(), long(in.size()));
  // The 1 kHz tone at four times the rate, and its first image gone.
  EXPECT_NEAR(level_db(high, 17640, 17640, freq / 4), 0.0, 0.01);
  EXPECT_LT(level_db(high, 17640, 17640, (44100.0 - 1000.0) / (4 * 44100)), -60.0);
}

TEST(HalfBand4x, ChannelsAreProcessedApartWithTheirOffsets) {
  Upsampler4x uspl;
  Downsampler4x dspl;
  uspl.set_nbr_chn(2);
  dspl.set_nbr_chn(2);
  const auto in_0 = sine(128 + 5, 0.01);
  const auto in_1 = sine(128 + 5, 0.03);
  std::vector<float> high_0(4 * 128 + 7);
  std::vector<float> high_1(4 * 128 + 7);
  const float *src_arr[2] = {in_0.data(), in_1.data()};
  float *high_arr[2] = {high_0.data(), high_1.data()};
  uspl.process_block(high_arr, src_arr, 5, 7, 128);

  Upsampler4x ref;
  ref.set_nbr_chn(2);
  std::vector<float> ref_1(4 * 128);
  ref.process_block_1ch(1, ref_1.data(), in_1.data() + 5, 128);
  for (std::size_t i = 0; i < ref_1.size(); ++i) {
    ASSERT_EQ(high_1[i + 7], ref_1[i]) << i;
  }

  std::vector<float> out_0(128 + 3);
  std::vector<float> out_1(128 + 3);
  float *dst_arr[2] = {out_0.data(), out_1.data()};
  const float *high_c_arr[2] = {high_0.data(), high_1.data()};
  dspl.process_block(dst_arr, high_c_arr, 7, 3, 128);
  Downsampler4x ref_d;
  ref_d.set_nbr_chn(2);
  std::vector<float> ref_out(128);
  ref_d.process_block_1ch(0, ref_out.data(), high_0.data() + 7, 128);
  for (std::size_t i = 0; i < ref_out.size(); ++i) {
    ASSERT_EQ(out_0[i + 3], ref_out[i]) << i;
  }
}

TEST(HalfBand4x, ChangingTheChannelCountKeepsDesignsAndClearsEveryState) {
  Upsampler4x uspl;
  Downsampler4x dspl;
  uspl.set_nbr_chn(3);
  dspl.set_nbr_chn(3);
  const auto in = sine(256, 0.02);
  round_trip(uspl, dspl, 0, in);
  round_trip(uspl, dspl, 2, in);

  uspl.set_nbr_chn(1);
  dspl.set_nbr_chn(1);
  Upsampler4x fresh_u;
  Downsampler4x fresh_d;
  fresh_u.set_nbr_chn(1);
  fresh_d.set_nbr_chn(1);
  EXPECT_EQ(round_trip(uspl, dspl, 0, in), round_trip(fresh_u, fresh_d, 0, in));

  round_trip(uspl, dspl, 0, in);
  uspl.set_nbr_chn(4);
  dspl.set_nbr_chn(4);
  Upsampler4x fresh_u4;
  Downsampler4x fresh_d4;
  fresh_u4.set_nbr_chn(4);
  fresh_d4.set_nbr_chn(4);
  for (int chn = 0; chn < 4; ++chn) {
    EXPECT_EQ(round_trip(uspl, dspl, chn, in), round_trip(fresh_u4, fresh_d4, chn, in)) << chn;
  }
  EXPECT_EQ(dspl.get_nbr_chn(), 4);
}

TEST(HalfBand4x, SilenceAfterClearGivesSilence) {
  Upsampler4x uspl;
  Downsampler4x dspl;
  uspl.set_nbr_chn(1);
  dspl.set_nbr_chn(1);
  round_trip(uspl, dspl, 0, sine(100, 0.1));
  uspl.clear_buffers();
  dspl.clear_buffers();
  for (float v : round_trip(uspl, dspl, 0, std::vector<float>(64, 0.0f))) {
    EXPECT_EQ(v, 0.0f);
  }
}

TEST(HalfBand4x, NoChannelsAndNoSamplesDoNothing) {
  Upsampler4x uspl;
  Downsampler4x dspl;
  uspl.set_nbr_chn(0);
  dspl.set_nbr_chn(-3);
  EXPECT_EQ(dspl.get_nbr_chn(), 0);
  float buf[4] = {1, 2, 3, 4};
  float *dst_arr[1] = {buf};
  const float *src_arr[1] = {buf};
  uspl.process_block(dst_arr, src_arr, 0, 0, 16);
  dspl.set_nbr_chn(1);
  dspl.process_block(dst_arr, src_arr, 0, 0, 0);
  EXPECT_EQ(buf[0], 1.0f);
}

TEST(HalfBand4x, ProcessingAllocatesNothing) {
  Upsampler4x uspl;
  Downsampler4x dspl;
  uspl.set_nbr_chn(2);
  dspl.set_nbr_chn(2);
  std::vector<float> in(64, 0.3f);
  std::vector<float> high(256);
  std::vector<float> out(64);
  kiv::test::AllocCounter counter;
  uspl.process_block_1ch(1, high.data(), in.data(), 64);
  dspl.process_block_1ch(1, out.data(), high.data(), 64);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
