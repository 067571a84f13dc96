#include "kiv/tessor/genlib/idol/FilterBreedBiquad.h"
#include "kiv/tessor/genlib/idol/FilterModule.h"

#include "test_support/AllocCounter.h"
#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kiv::tessor::genlib::idol::FilterBreedBiquad;
using kiv::tessor::genlib::idol::FilterModule;
using kiv::tessor::genlib::idol::IdolType;

constexpr double FS = 48000;
constexpr long SLICE = 64;

// A breed driven as the module drives it: update when asked, 64-sample slices.
std::vector<float> run(FilterBreedBiquad &fb, const std::vector<float> &in) {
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

double gain_db(FilterBreedBiquad &fb, double freq) {
  const auto in = kiv::test::make_sine(freq, FS, std::size_t(FS));
  fb.clear_buffers();
  const auto out = run(fb, in);
  return kiv::test::measure_gain_db(in, out, freq, FS, std::size_t(FS / 2), std::size_t(FS));
}

void setup(FilterBreedBiquad &fb, FilterBreedBiquad::Type type, int stages, double reso, double fatness) {
  fb.set_sample_freq(FS);
  fb.set_nbr_chn(1);
  fb.set_flavor(type, stages);
  fb.set_freq(1000);
  fb.set_reso(reso);
  fb.set_fatness(fatness);
  fb.clear_buffers();
}

TEST(FilterBreedBiquad, ButterworthLowAndHighPassAreThreeDbDownAtTheCutoff) {
  for (auto type : {FilterBreedBiquad::Type_LP, FilterBreedBiquad::Type_HP}) {
    for (int stages : {1, 2, 4}) {
      FilterBreedBiquad fb;
      setup(fb, type, stages, 0, 0);
      EXPECT_NEAR(gain_db(fb, 1000), -3.0103, 0.02) << type << " " << stages;
      EXPECT_EQ(fb.get_makeup_gain_target(), 1.0) << type << " " << stages;
      // Far in the pass band, flat; an octave into the stop band, 6 dB per
      // order down.
      const double pass = (type == FilterBreedBiquad::Type_LP) ? 50 : 20000;
      const double stop = (type == FilterBreedBiquad::Type_LP) ? 2000 : 500;
      EXPECT_NEAR(gain_db(fb, pass), 0, 0.05) << type << " " << stages;
      EXPECT_LT(gain_db(fb, stop), -11.0 * stages) << type << " " << stages;
    }
  }
}

TEST(FilterBreedBiquad, NotchIsAtLeast60DbDownAtItsFrequency) {
  FilterBreedBiquad fb;
  setup(fb, FilterBreedBiquad::Type_NT, 1, 0, 1);
  EXPECT_LT(gain_db(fb, 1000), -60);
  EXPECT_NEAR(gain_db(fb, 100), 0, 0.1);
}

TEST(FilterBreedBiquad, PeakAtHalfResonanceIsTwentyDbUp) {
  for (int stages : {1, 2}) {
    FilterBreedBiquad fb;
    setup(fb, FilterBreedBiquad::Type_PK, stages, 0.5, 1);
    EXPECT_NEAR(gain_db(fb, 1000), 20, 0.1) << stages;
    EXPECT_NEAR(gain_db(fb, 20), 0, 0.1) << stages;
  }
}

TEST(FilterBreedBiquad, BandPassAtHalfResonancePeaksAtItsCentre) {
  for (int stages : {1, 2, 4}) {
    FilterBreedBiquad fb;
    setup(fb, FilterBreedBiquad::Type_BP, stages, 0.5, 1);
    const double centre = gain_db(fb, 1000);
    const double makeup_db = 20 * std::log10(fb.get_makeup_gain_target());
    EXPECT_NEAR(centre, makeup_db, 0.2) << stages;
    EXPECT_LT(gain_db(fb, 250), centre - 6) << stages;
    EXPECT_LT(gain_db(fb, 4000), centre - 6) << stages;
  }
}

TEST(FilterBreedBiquad, LowResonanceBandPassKeepsItsLowerEdgeAbove10Hz) {
  // At 12 Hz and resonance 0.49 the band would reach down to 7.7 Hz (8 Hz
  // then 2.6 dB under the centre); held at 10 Hz (upper edge 18.66 Hz), its
  // centre moves up to 13.66 Hz and 8 Hz falls 5.3 dB under it.
  FilterBreedBiquad fb;
  setup(fb, FilterBreedBiquad::Type_BP, 1, 0.49, 1);
  fb.set_freq(12);
  const auto gain_at = [&fb](double freq) {
    const auto in = kiv::test::make_sine(freq, FS, std::size_t(FS * 4));
    fb.clear_buffers();
    const auto out = run(fb, in);
    return kiv::test::measure_gain_db(in, out, freq, FS, std::size_t(FS * 2), std::size_t(FS * 4));
  };
  const double centre = gain_at(13.66);
  EXPECT_GT(centre, gain_at(12));
  EXPECT_NEAR(gain_at(8), centre - 5.33, 0.3);
}

TEST(FilterBreedBiquad, AFrequencyChangeAloneMovesTheFilterAndNotTheGain) {
  FilterBreedBiquad fb;
  setup(fb, FilterBreedBiquad::Type_LP, 2, 0.7, 0.3);
  const double gain = fb.get_makeup_gain_target();
  (void)gain_db(fb, 1000);
  const double target = fb.get_makeup_gain_target();
  EXPECT_NE(target, gain);
  fb.set_freq(4000);
  EXPECT_TRUE(fb.is_update_needed());
  fb.update_filter();
  EXPECT_EQ(fb.get_makeup_gain_target(), target);
  std::vector<float> in = kiv::test::make_sine(4000, FS, std::size_t(FS));
  const auto out = run(fb, in);
  // Resonance lifts the response at the new cutoff.
  EXPECT_GT(kiv::test::measure_gain_db(in, out, 4000, FS, std::size_t(FS / 2), std::size_t(FS)), 3);
}

TEST(FilterBreedBiquad, CutoffsAtZeroOrBeyondNyquistStayFinite) {
  for (double freq : {0.0, -5.0, 30000.0, 1e9}) {
    FilterBreedBiquad fb;
    setup(fb, FilterBreedBiquad::Type_BP, 4, 0.2, 1);
    fb.set_freq(freq);
    const auto out = run(fb, kiv::test::make_sine(440, FS, 4096));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return std::isfinite(x); })) << freq;
  }
}

TEST(FilterBreedBiquad, ProcessingAllocatesNothing) {
  FilterBreedBiquad fb;
  setup(fb, FilterBreedBiquad::Type_LP, 4, 0.3, 0.5);
  fb.set_nbr_chn(3);
  fb.update_filter();
  std::vector<std::vector<float>> buf(3, kiv::test::make_sine(440, FS, 512));
  float *arr[3] = {buf[0].data(), buf[1].data(), buf[2].data()};
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  fb.set_flavor(FilterBreedBiquad::Type_PK, 2);
  fb.set_reso(0.8);
  fb.update_filter();
  for (long pos = 0; pos < 512; pos += SLICE) {
    fb.process_block(arr, arr, pos, pos + SLICE);
  }
  fb.clear_buffers();
  fb.update_filter();
  EXPECT_EQ(counter.stop(), 0);
}

// The module's biquad types, measured through the module.
double module_gain_db(FilterModule &mod, double freq) {
  const auto in = kiv::test::make_sine(freq, FS, std::size_t(FS));
  std::vector<float> out(in.size());
  const float *src_arr[1] = {in.data()};
  float *dst_arr[1] = {out.data()};
  for (long pos = 0; pos < long(in.size()); pos += 200) {
    mod.process_block(dst_arr, src_arr, pos, std::min(pos + 200, long(in.size())));
  }
  return kiv::test::measure_gain_db(in, out, freq, FS, std::size_t(FS / 2), std::size_t(FS));
}

TEST(FilterModule, LowPass12ToLowPass48RedesignsWithFourStages) {
  FilterModule mod;
  mod.set_sample_freq(FS);
  mod.set_type(kiv::tessor::genlib::idol::IdolType_LP_12);
  mod.set_freq(1000);
  const double lp12 = module_gain_db(mod, 4000);
  EXPECT_NEAR(lp12, -24, 1.5);
  mod.set_type(kiv::tessor::genlib::idol::IdolType_LP_48);
  const double lp48 = module_gain_db(mod, 4000);
  EXPECT_NEAR(lp48, -96, 3);
  EXPECT_NEAR(module_gain_db(mod, 1000), -3.0103, 0.05);
}

TEST(FilterModule, EveryBiquadTypeRunsThroughTheBiquadBreed) {
  for (int t = kiv::tessor::genlib::idol::IdolType_LP_12; t <= kiv::tessor::genlib::idol::IdolType_NT_6; ++t) {
    FilterModule mod;
    mod.set_sample_freq(FS);
    mod.set_type(IdolType(t));
    mod.set_freq(1000);
    mod.set_reso(0.3);
    EXPECT_TRUE(mod.is_using_reso()) << t;
    EXPECT_TRUE(mod.is_using_fatness()) << t;
    const double g = module_gain_db(mod, 1000);
    EXPECT_TRUE(std::isfinite(g)) << t;
  }
}

TEST(FilterModule, APeakResonanceChangeTakesEffectAtTheNextBlock) {
  FilterModule mod;
  mod.set_sample_freq(FS);
  mod.set_type(kiv::tessor::genlib::idol::IdolType_PK_6);
  mod.set_freq(1000);
  mod.set_fatness(1);
  mod.set_reso(0.25);
  EXPECT_NEAR(module_gain_db(mod, 1000), 10, 0.1);
  mod.set_reso(0.5);
  EXPECT_NEAR(module_gain_db(mod, 1000), 20, 0.1);
}

} // namespace
