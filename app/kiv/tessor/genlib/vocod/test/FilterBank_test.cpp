#include "kiv/mem/AllocAlign.h"
#include "kiv/tessor/genlib/vocod/FilterBank.h"

#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using kiv::tessor::genlib::vocod::FilterBank;
using Buf = std::vector<float, kiv::mem::AllocAlign<float, 16>>;

constexpr double FS = 22050;

// One channel through a bank; the output of every band as its own signal.
class BankRig {
public:
  explicit BankRig(FilterBank &bank) : _bank(bank) {}

  std::vector<std::vector<float>> run(const std::vector<float> &in, long block_len = 256) {
    const int nbr_groups = _bank.get_nbr_groups();
    std::vector<Buf> bufs(std::size_t(nbr_groups), Buf(std::size_t(block_len) * 4));
    std::vector<float *> dst;
    for (auto &b : bufs) {
      dst.push_back(b.data());
    }
    std::vector<std::vector<float>> bands(std::size_t(nbr_groups) * 4);
    const float *src_arr[1] = {in.data()};
    for (long pos = 0; pos < long(in.size()); pos += block_len) {
      const long len = std::min(block_len, long(in.size()) - pos);
      _bank.process_block(dst.data(), src_arr, len, pos);
      for (int g = 0; g < nbr_groups; ++g) {
        for (long i = 0; i < len; ++i) {
          for (int lane = 0; lane < 4; ++lane) {
            bands[std::size_t(g * 4 + lane)].push_back(bufs[std::size_t(g)][std::size_t(i * 4 + lane)]);
          }
        }
      }
    }
    return bands;
  }

private:
  FilterBank &_bank;
};

double centre(int band, int bpo, double transpose = 1) {
  return FilterBank::BASE_FREQ * transpose * std::pow(2.0, double(band) / bpo);
}

TEST(FilterBank, ThreeBandsPerOctaveGive18BandsIn5GroupsTheLastTwoLanesSilent) {
  FilterBank bank;
  bank.set_sample_freq(FS);
  // No clear: the first design is in place from the first sample.
  EXPECT_EQ(bank.get_nbr_bands_per_oct(), 3);
  EXPECT_EQ(bank.get_nbr_bands(), 18);
  EXPECT_EQ(bank.get_nbr_groups(), 5);
  const auto in = kiv::test::make_sine(1000, FS, 4096, 0.5);
  const auto bands = BankRig(bank).run(in);
  ASSERT_EQ(bands.size(), 20u);
  for (std::size_t lane : {18u, 19u}) {
    for (float v : bands[lane]) {
      ASSERT_EQ(v, 0.0f) << lane;
    }
  }
  EXPECT_GT(kiv::test::measure_amp(bands[11], 1000, FS, 2048, 4096), 0.1);
}

TEST(FilterBank, BandsStartNear92HzAndRiseByAFractionOfAnOctave) {
  for (int bpo : {3, 5}) {
    FilterBank bank;
    bank.set_sample_freq(FS);
    bank.set_nbr_bands_per_oct(bpo);
    bank.clear_buffers();
    for (int band : {0, 1, bpo, bank.get_nbr_bands() - 1}) {
      const double freq = centre(band, bpo);
      const std::size_t len = 22050;
      const auto in = kiv::test::make_sine(freq, FS, len, 0.5);
      const auto out = BankRig(bank).run(in);
      int loudest = -1;
      double loudest_amp = 0;
      for (int b = 0; b < bank.get_nbr_bands(); ++b) {
        const double amp = kiv::test::measure_amp(out[std::size_t(b)], freq, FS, len / 2, len);
        if (amp > loudest_amp) {
          loudest_amp = amp;
          loudest = b;
        }
      }
      EXPECT_EQ(loudest, band) << "bpo " << bpo << " freq " << freq;
      // A band passes its own centre with its full level, as long as the
      // bilinear transform leaves its two sections where they were.
      if (freq < 2000) {
        EXPECT_NEAR(20 * std::log10(loudest_amp / 0.5), 0.0, 0.5) << "bpo " << bpo << " band " << band;
      }
      bank.clear_buffers();
    }
  }
}

TEST(FilterBank, TheTranspositionMovesEveryCentre) {
  FilterBank bank;
  bank.set_sample_freq(FS);
  bank.set_transpose(1.5);
  bank.clear_buffers();
  const double freq = centre(4, 3, 1.5);
  const auto out = BankRig(bank).run(kiv::test::make_sine(freq, FS, 22050, 0.5));
  EXPECT_NEAR(20 * std::log10(kiv::test::measure_amp(out[4], freq, FS, 11025, 22050) / 0.5), 0.0, 0.5);
  EXPECT_LT(kiv::test::measure_amp(out[1], freq, FS, 11025, 22050), 0.05);
}

TEST(FilterBank, GainCompensationScalesByTheBandCountAndNarrowness) {
  struct Case {
    double width;
    double base;
  };
  for (const Case &c : {Case{1.0, 1.0}, Case{2.0, 1.0}, Case{0.0, 5.0}}) {
    FilterBank plain;
    FilterBank comp;
    for (FilterBank *b : {&plain, &comp}) {
      b->set_sample_freq(FS);
      b->set_band_width(c.width);
      b->clear_buffers();
    }
    comp.set_gain_comp(true);
    comp.clear_buffers();
    const double freq = centre(9, 3);
    const auto in = kiv::test::make_sine(freq, FS, 22050, 0.01);
    const double amp_plain = kiv::test::measure_amp(BankRig(plain).run(in)[9], freq, FS, 11025, 22050);
    const double amp_comp = kiv::test::measure_amp(BankRig(comp).run(in)[9], freq, FS, 11025, 22050);
    // Two sections, each times the square root of the whole gain (a float).
    const float per_section = float(std::sqrt(std::sqrt(18.0) * c.base));
    EXPECT_NEAR(amp_comp / amp_plain, double(per_section) * per_section, 1e-3) << c.width;
  }
}

TEST(FilterBank, BandsPerOctaveAreHeldToOneToTwelve) {
  FilterBank bank;
  bank.set_nbr_bands_per_oct(0);
  EXPECT_EQ(bank.get_nbr_bands_per_oct(), 1);
  EXPECT_EQ(bank.get_nbr_bands(), 6);
  EXPECT_EQ(bank.get_nbr_groups(), 2);
  bank.set_nbr_bands_per_oct(40);
  EXPECT_EQ(bank.get_nbr_bands_per_oct(), 12);
  EXPECT_EQ(bank.get_nbr_bands(), 72);
  EXPECT_EQ(bank.get_nbr_groups(), 18);
  bank.set_sample_freq(FS);
  const auto out = BankRig(bank).run(kiv::test::make_sine(3000, FS, 1024, 0.5));
  EXPECT_EQ(out.size(), 72u);
}

TEST(FilterBank, ExtraSteepnessNarrowsTheBands) {
  FilterBank soft;
  FilterBank steep;
  for (FilterBank *b : {&soft, &steep}) {
    b->set_sample_freq(FS);
  }
  steep.set_extra_filter_steepness(true);
  soft.clear_buffers();
  steep.clear_buffers();
  // Half an octave off band 9's centre.
  const double freq = centre(9, 3) * std::sqrt(2.0);
  const auto in = kiv::test::make_sine(freq, FS, 22050, 0.5);
  const double amp_soft = kiv::test::measure_amp(BankRig(soft).run(in)[9], freq, FS, 11025, 22050);
  const double amp_steep = kiv::test::measure_amp(BankRig(steep).run(in)[9], freq, FS, 11025, 22050);
  EXPECT_LT(amp_steep, amp_soft * 0.5);
}

TEST(FilterBank, CentresPastHalfTheRateStaySilentAndEverythingStaysFinite) {
  FilterBank bank;
  bank.set_sample_freq(8000);
  bank.set_transpose(4);
  const auto out = BankRig(bank).run(kiv::test::make_sine(500, 8000, 2048, 0.5));
  // Band 17 sits near 92.5 * 4 * 2^(17/3) Hz, past 4 kHz.
  for (const auto &band : out) {
    for (float v : band) {
      ASSERT_TRUE(std::isfinite(v));
    }
  }
  for (float v : out[17]) {
    ASSERT_EQ(v, 0.0f);
  }
}

TEST(FilterBank, ASkippedBlockClearsTheFiltersOnce) {
  FilterBank a;
  FilterBank b;
  a.set_sample_freq(FS);
  b.set_sample_freq(FS);
  const auto in = kiv::test::make_sine(700, FS, 512, 0.5);
  BankRig(a).run(in);
  a.skip_block(256);
  a.skip_block(256);
  b.clear_buffers();
  EXPECT_EQ(BankRig(a).run(in), BankRig(b).run(in));
}

TEST(FilterBank, StateRecoversFromANonFiniteInputAtTheNextClear) {
  FilterBank a;
  FilterBank b;
  a.set_sample_freq(FS);
  b.set_sample_freq(FS);
  a.clear_buffers();
  BankRig(a).run(std::vector<float>(64, std::numeric_limits<float>::infinity()));
  a.clear_buffers();
  b.clear_buffers();
  const auto in = kiv::test::make_sine(700, FS, 256, 0.5);
  EXPECT_EQ(BankRig(a).run(in), BankRig(b).run(in));
}

TEST(FilterBank, EveryChannelHasItsOwnFilters) {
  FilterBank bank;
  bank.set_sample_freq(FS);
  bank.set_nbr_chn(2);
  bank.clear_buffers();
  const auto in_0 = kiv::test::make_sine(centre(3, 3), FS, 8192, 0.5);
  const std::vector<float> in_1(8192, 0.0f);
  std::vector<Buf> bufs(10, Buf(8192 * 4));
  std::vector<float *> dst;
  for (auto &b : bufs) {
    dst.push_back(b.data());
  }
  const float *src_arr[2] = {in_0.data(), in_1.data()};
  bank.process_block(dst.data(), src_arr, 8192, 0);
  // Channel 0's group 0, lane 3 rings; channel 1 (buffers 5 to 9) is silent.
  EXPECT_GT(std::fabs(bufs[0][8191 * 4 + 3]) + std::fabs(bufs[0][8190 * 4 + 3]), 0.01f);
  for (std::size_t g = 5; g < 10; ++g) {
    for (float v : bufs[g]) {
      ASSERT_EQ(v, 0.0f);
    }
  }
}

TEST(FilterBank, ProcessingAllocatesNothing) {
  FilterBank bank;
  bank.set_sample_freq(FS);
  bank.set_nbr_chn(2);
  bank.set_nbr_bands_per_oct(12);
  std::vector<Buf> bufs(36, Buf(64 * 4));
  std::vector<float *> dst;
  for (auto &b : bufs) {
    dst.push_back(b.data());
  }
  const std::vector<float> in(64, 0.25f);
  const float *src_arr[2] = {in.data(), in.data()};
  kiv::test::AllocCounter counter;
  bank.set_band_width(0.5);
  bank.process_block(dst.data(), src_arr, 64, 0);
  bank.skip_block(64);
  bank.process_block(dst.data(), src_arr, 64, 0);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
