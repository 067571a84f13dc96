#include "kiv/tessor/genlib/idol/FilterBreedComb.h"
#include "kiv/tessor/genlib/idol/FilterModule.h"

#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kiv::tessor::genlib::idol::FilterBreedComb;
using kiv::tessor::genlib::idol::FilterModule;

constexpr double FS = 44100;
constexpr long SLICE = 64;

std::vector<float> run(FilterBreedComb &fb, const std::vector<float> &in) {
  std::vector<float> out(in.size());
  const float *src_arr[1] = {in.data()};
  float *dst_arr[1] = {out.data()};
  for (long pos = 0; pos < long(in.size()); pos += SLICE) {
    if (fb.is_update_needed()) {
      fb.update_filter();
    }
    fb.process_block(dst_arr, src_arr, pos, std::min(pos + SLICE, long(in.size())));
  }
  return out;
}

void setup(FilterBreedComb &fb, FilterBreedComb::Polarity polar, double reso, double fatness) {
  fb.set_sample_freq(FS);
  fb.set_nbr_chn(1);
  fb.set_flavor(polar);
  fb.set_freq(1000);
  fb.set_reso(reso);
  fb.set_fatness(fatness);
  fb.update_filter();
  fb.clear_buffers();
}

double gain_db(FilterBreedComb &fb, double freq) {
  fb.clear_buffers();
  const auto in = kiv::test::make_sine(freq, FS, std::size_t(FS));
  const auto out = run(fb, in);
  return kiv::test::measure_gain_db(in, out, freq, FS, std::size_t(FS / 2), std::size_t(FS));
}

TEST(FilterBreedComb, ResonanceZeroPassesWithGainOne) {
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_POS, 0, 1);
  EXPECT_EQ(fb.get_feedback(), 0.0);
  EXPECT_EQ(fb.get_makeup_gain(), 1.0);
  for (double f : {1000.0, 1500.0, 5000.0}) {
    EXPECT_NEAR(gain_db(fb, f), 0, 0.1) << f;
  }
}

TEST(FilterBreedComb, TheDcBlockerRemovesDcAndPasses1kHz) {
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_POS, 0, 1);
  EXPECT_NEAR(gain_db(fb, 1000), 0, 0.1);
  fb.clear_buffers();
  const auto out = run(fb, std::vector<float>(std::size_t(FS * 2), 1.0f));
  EXPECT_LT(std::fabs(out.back()), 1e-3);
}

TEST(FilterBreedComb, PositiveCombPeaksAtEveryMultiple) {
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_POS, 0.9, 1);
  const double trough = std::max(gain_db(fb, 1500), gain_db(fb, 2500));
  for (double f : {1000.0, 2000.0, 3000.0}) {
    EXPECT_GT(gain_db(fb, f), trough + 12) << f;
  }
}

TEST(FilterBreedComb, NegativeCombPeaksAtOddMultiplesOnly) {
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_NEG, 0.9, 1);
  EXPECT_LT(fb.get_feedback(), 0);
  const double trough = gain_db(fb, 2000);
  EXPECT_GT(gain_db(fb, 1000), trough + 12);
  EXPECT_GT(gain_db(fb, 3000), trough + 12);
}

TEST(FilterBreedComb, FeedbackNeverExceeds0999) {
  for (double freq : {30.0, 160.0, 1000.0, 10000.0}) {
    FilterBreedComb fb;
    setup(fb, FilterBreedComb::Polarity_POS, 1, 0.5);
    fb.set_freq(freq);
    fb.update_filter();
    EXPECT_LE(fb.get_feedback(), 0.999) << freq;
    EXPECT_GT(fb.get_feedback(), 0.99) << freq;
    const double g = std::sqrt(1 - fb.get_feedback() * fb.get_feedback());
    EXPECT_NEAR(g, 0.0447, 1e-3);
    EXPECT_NEAR(fb.get_makeup_gain(), g + (1 - g) * 0.5, 1e-9);
  }
  // At 160 Hz the feedback is the sine of the resonance itself.
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_POS, 0.5, 1);
  fb.set_freq(160);
  fb.update_filter();
  EXPECT_NEAR(fb.get_feedback(), std::sin(0.25 * 3.141592653589793), 1e-6);
}

TEST(FilterBreedComb, TheLoopFrequencyStaysUnderAQuarterOfTheRate) {
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_NEG, 0.9, 1);
  fb.set_freq(8000); // a 16 kHz loop would not fit
  fb.update_filter();
  const auto out = run(fb, kiv::test::make_sine(440, FS, 8192));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return std::isfinite(x) && std::fabs(x) < 100; }));
}

TEST(FilterBreedComb, TheFirstBlockFadesInFromZero) {
  FilterBreedComb fb;
  const std::vector<float> ones(SLICE, 1.0f);
  const auto out = run(fb, ones);
  EXPECT_EQ(out[0], 0.0f);
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_GT(out[i], out[i - 1]) << i;
  }
}

TEST(FilterBreedComb, CutoffsAtZeroStayFinite) {
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_POS, 0.9, 1);
  for (double f : {0.0, -100.0, 1e9}) {
    fb.set_freq(f);
    const auto out = run(fb, kiv::test::make_sine(440, FS, 2048));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return std::isfinite(x); })) << f;
  }
}

TEST(FilterBreedComb, ProcessingAllocatesNothing) {
  FilterBreedComb fb;
  setup(fb, FilterBreedComb::Polarity_POS, 0.7, 1);
  fb.set_nbr_chn(2);
  fb.update_filter();
  std::vector<std::vector<float>> buf(2, kiv::test::make_sine(440, FS, 512));
  float *arr[2] = {buf[0].data(), buf[1].data()};
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  fb.set_freq(300);
  fb.update_filter();
  for (long pos = 0; pos < 512; pos += SLICE) {
    fb.process_block(arr, arr, pos, pos + SLICE);
  }
  fb.clear_buffers();
  EXPECT_EQ(counter.stop(), 0);
}

TEST(FilterModule, CombTypesRunTheCombBreed) {
  for (auto type : {kiv::tessor::genlib::idol::IdolType_COMB_P, kiv::tessor::genlib::idol::IdolType_COMB_N}) {
    FilterModule mod;
    mod.set_type(type);
    mod.set_freq(1000);
    mod.set_reso(0.9);
    const auto in = kiv::test::make_sine(2000, FS, std::size_t(FS));
    std::vector<float> out(in.size());
    const float *src_arr[1] = {in.data()};
    float *dst_arr[1] = {out.data()};
    mod.process_block(dst_arr, src_arr, 0, long(in.size()));
    const double g = kiv::test::measure_gain_db(in, out, 2000, FS, std::size_t(FS / 2), std::size_t(FS));
    // A tooth of the positive comb, a trough of the negative one.
    if (type == kiv::tessor::genlib::idol::IdolType_COMB_P) {
      EXPECT_GT(g, 5);
    } else {
      EXPECT_LT(g, -5);
    }
  }
}

} // namespace
