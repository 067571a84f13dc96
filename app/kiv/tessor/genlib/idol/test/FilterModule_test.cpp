#include "kiv/tessor/genlib/idol/FilterBreedMoogClassic.h"
#include "kiv/tessor/genlib/idol/FilterModule.h"

#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using kiv::tessor::genlib::idol::FilterBreedInterface;
using kiv::tessor::genlib::idol::FilterBreedMoogClassic;
using kiv::tessor::genlib::idol::FilterModule;
using kiv::tessor::genlib::idol::IdolType;
using kiv::tessor::genlib::idol::IdolType_LP_MOOG;

constexpr double FS = 44100;

// One channel through a module, in blocks of block_len.
std::vector<float> run(FilterModule &mod, const std::vector<float> &in, long block_len) {
  std::vector<float> out(in.size());
  for (std::size_t pos = 0; pos < in.size(); pos += std::size_t(block_len)) {
    const long end = std::min(long(pos) + block_len, long(in.size()));
    const float *src_arr[1] = {in.data()};
    float *dst_arr[1] = {out.data()};
    mod.process_block(dst_arr, src_arr, long(pos), end);
  }
  return out;
}

double gain_db(FilterModule &mod, double freq) {
  // Small signal: the ladder's limiting stays out of the way.
  const auto in = kiv::test::make_sine(freq, FS, 44100 * 2, 0.01);
  const auto out = run(mod, in, 256);
  return kiv::test::measure_gain_db(in, out, freq, FS, 44100, 44100 * 2);
}

TEST(FilterModule, StartsAsAMoogLowPassAtOneKilohertz) {
  FilterModule mod;
  EXPECT_EQ(mod.get_type(), IdolType_LP_MOOG);
  EXPECT_TRUE(mod.is_using_reso());
  EXPECT_FALSE(mod.is_using_fatness());
  EXPECT_NEAR(gain_db(mod, 20), 0.0, 0.1);
  EXPECT_NEAR(gain_db(mod, 1000), -12.04, 0.1);
}

TEST(FilterModule, TheSameTypeAgainClearsNothing) {
  FilterModule a;
  FilterModule b;
  FilterModule c;
  const auto in = kiv::test::make_sine(300, FS, 512, 0.5);
  run(a, in, 128);
  run(b, in, 128);
  run(c, in, 128);
  b.set_type(IdolType_LP_MOOG);
  c.clear_buffers();
  const auto out_a = run(a, in, 128);
  EXPECT_EQ(out_a, run(b, in, 128));
  // A clear would have shown.
  EXPECT_NE(out_a, run(c, in, 128));
}

TEST(FilterModule, ATypeWithoutBreedKeepsTheBreedButClearsIt) {
  FilterModule mod;
  FilterModule fresh;
  const auto in = kiv::test::make_sine(300, FS, 512, 0.5);
  run(mod, in, 64);
  mod.set_type(IdolType(99));
  EXPECT_TRUE(mod.is_using_reso());
  EXPECT_EQ(run(mod, in, 64), run(fresh, in, 64));
  mod.set_type(IdolType(-1));
  EXPECT_EQ(mod.get_type(), IdolType(-1));
}

TEST(FilterModule, TwoHundredSamplesReachTheBreedAsSlicesOf64) {
  FilterModule mod;
  mod.set_freq(3000); // a glide, so that the slicing shows in the output
  const auto in = kiv::test::make_sine(440, FS, 200, 0.3);
  const auto out = run(mod, in, 200);

  // The same breed driven by hand, slice by slice.
  std::vector<float> scratch(FilterBreedInterface::SCRATCH_LEN);
  auto slices = [&](std::initializer_list<long> lens) {
    FilterBreedMoogClassic breed;
    FilterBreedInterface &b = breed;
    b.set_tmp_buf(scratch.data());
    b.set_sample_freq(FS);
    b.set_nbr_chn(1);
    b.clear_buffers();
    b.set_freq(1000);
    b.set_reso(0);
    b.set_fatness(1);
    b.set_freq(3000);
    if (b.is_update_needed()) {
      b.update_filter();
    }
    std::vector<float> res(in.size());
    const float *src_arr[1] = {in.data()};
    float *dst_arr[1] = {res.data()};
    long pos = 0;
    for (long len : lens) {
      b.process_block(dst_arr, src_arr, pos, pos + len);
      pos += len;
    }
    return res;
  };
  EXPECT_EQ(out, slices({64, 64, 64, 8}));
  // The 1 ms glide ends within the first slice; other slices spread it
  // otherwise.
  EXPECT_NE(out, slices({32, 32, 64, 64, 8}));
}

TEST(FilterModule, AnEmptyOrReversedRangeDoesNothing) {
  FilterModule mod;
  std::vector<float> buf(16, 0.5f);
  const float *src_arr[1] = {buf.data()};
  float *dst_arr[1] = {buf.data()};
  mod.process_block(dst_arr, src_arr, 8, 8);
  mod.process_block(dst_arr, src_arr, 8, 3);
  for (float v : buf) {
    EXPECT_EQ(v, 0.5f);
  }
  mod.set_nbr_chn(0);
  mod.process_block(dst_arr, src_arr, 0, 16);
  for (float v : buf) {
    EXPECT_EQ(v, 0.5f);
  }
}

TEST(FilterModule, EveryChannelIsFilteredInPlace) {
  FilterModule mod;
  mod.set_nbr_chn(2);
  auto ch_0 = kiv::test::make_sine(10000, FS, 4096, 0.1);
  auto ch_1 = kiv::test::make_sine(50, FS, 4096, 0.1);
  const auto in_0 = ch_0;
  const auto in_1 = ch_1;
  const float *src_arr[2] = {ch_0.data(), ch_1.data()};
  float *dst_arr[2] = {ch_0.data(), ch_1.data()};
  mod.process_block(dst_arr, src_arr, 0, 4096);
  EXPECT_LT(kiv::test::measure_gain_db(in_0, ch_0, 10000, FS, 2048, 4096), -40.0);
  EXPECT_NEAR(kiv::test::measure_gain_db(in_1, ch_1, 50, FS, 2048 - 2048 % 882, 4096 - 4096 % 882), 0.0, 0.1);
}

TEST(FilterModule, CutoffsAtZeroOrBeyondTheRateStayFinite) {
  for (double freq : {0.0, -50.0, 30000.0, 1e9, std::numeric_limits<double>::infinity()}) {
    FilterModule mod;
    mod.set_freq(freq);
    mod.set_reso(1);
    const auto out = run(mod, kiv::test::make_sine(200, FS, 2048, 0.8), 64);
    for (float v : out) {
      ASSERT_TRUE(std::isfinite(v)) << freq;
    }
  }
}

TEST(FilterModule, StateRecoversFromANonFiniteInputAtTheNextClear) {
  FilterModule mod;
  FilterModule fresh;
  std::vector<float> bad(64, std::numeric_limits<float>::quiet_NaN());
  run(mod, bad, 64);
  mod.clear_buffers();
  const auto in = kiv::test::make_sine(300, FS, 256, 0.5);
  EXPECT_EQ(run(mod, in, 64), run(fresh, in, 64));
}

TEST(FilterModule, ASampleRateChangeReachesTheBreed) {
  FilterModule mod;
  mod.set_sample_freq(96000);
  mod.set_sample_freq(0); // ignored
  mod.clear_buffers();
  const auto in = kiv::test::make_sine(1000, 96000, 96000 * 2, 0.01);
  const auto out = run(mod, in, 256);
  EXPECT_NEAR(kiv::test::measure_gain_db(in, out, 1000, 96000, 96000, 96000 * 2), -12.04, 0.1);
}

TEST(FilterModule, ProcessingAllocatesNothing) {
  FilterModule mod;
  mod.set_nbr_chn(2);
  std::vector<float> a(300, 0.1f);
  std::vector<float> b(300, -0.1f);
  const float *src_arr[2] = {a.data(), b.data()};
  float *dst_arr[2] = {a.data(), b.data()};
  kiv::test::AllocCounter counter;
  mod.set_freq(2500);
  mod.set_reso(0.7);
  mod.process_block(dst_arr, src_arr, 0, 300);
  mod.set_type(IdolType(42));
  mod.process_block(dst_arr, src_arr, 10, 290);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
