#include "kiv/dsp/FilterMoogSse.h"
#include "kiv/dsp/FilterMoogTools.h"
#include "kiv/tessor/genlib/idol/FilterBreedMoogClassic.h"

#include "test_support/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kiv::dsp::FilterMoogSse;
using kiv::dsp::FilterMoogTools;
using kiv::tessor::genlib::idol::FilterBreedInterface;
using kiv::tessor::genlib::idol::FilterBreedMoogClassic;

constexpr double FS = 44100;

class Breed {
public:
  Breed() : _scratch(FilterBreedInterface::SCRATCH_LEN) {
    _b.set_tmp_buf(_scratch.data());
    _b.set_sample_freq(FS);
    _b.set_nbr_chn(1);
  }
  // The same input on every channel; channel 0's output.
  std::vector<float> run(const std::vector<float> &in, long block_len = 64, int nbr_chn = 1) {
    std::vector<std::vector<float>> out(std::size_t(nbr_chn), std::vector<float>(in.size()));
    std::vector<const float *> src_arr(std::size_t(nbr_chn), in.data());
    std::vector<float *> dst_arr;
    for (auto &o : out) {
      dst_arr.push_back(o.data());
    }
    for (long pos = 0; pos < long(in.size()); pos += block_len) {
      if (_b.is_update_needed()) {
        _b.update_filter();
      }
      _b.process_block(dst_arr.data(), src_arr.data(), pos, std::min(pos + block_len, long(in.size())));
    }
    return out[0];
  }
  FilterBreedInterface &b() { return _b; }

private:
  std::vector<float> _scratch;
  FilterBreedMoogClassic _brd;
  FilterBreedInterface &_b = _brd;
};

TEST(FilterBreedMoogClassic, AGlideUsesTwelveTheSteadyStateEleven) {
  for (double reso : {0.25, 0.5, 1.0}) {
    const auto exact = FilterMoogTools::update_internal_variables(1000, FS * 4, reso);
    const auto fast = FilterMoogTools::update_internal_variables_fast(1000, float(FS * 4), float(reso));
    EXPECT_NEAR(fast._r / exact._r, 12.0 / 11.0, 1e-3) << reso;
    // The polynomial tangent is close at low cutoffs.
    EXPECT_NEAR(fast._g, exact._g, 1e-4);
    EXPECT_NEAR(fast._out_gain, exact._out_gain, 1e-6);
  }
  const auto none = FilterMoogTools::update_internal_variables(1000, FS * 4, 0);
  EXPECT_EQ(none._r, 0.0f);
  EXPECT_EQ(none._out_gain, 1.0f);
}

TEST(FilterBreedMoogClassic, ResonanceZeroIsAUnityGainFourPoleLowPass) {
  FilterMoogSse f;
  f.set_sample_freq(float(FS));
  f.set_freq(500);
  f.set_reso(0);
  f.update_eq();
  std::vector<float> dc(20000, 0.01f);
  f.process_block(dc.data(), long(dc.size()));
  EXPECT_NEAR(dc.back(), 0.01f, 1e-6f);
  // Four poles: 24 dB per octave well above the cutoff.
  FilterMoogSse g;
  g.set_sample_freq(float(FS));
  g.set_freq(500);
  g.update_eq();
  const auto in = kiv::test::make_sine(4000, FS, 44100, 0.01);
  std::vector<float> out(in.size());
  g.process_block(out.data(), in.data(), long(in.size()));
  const double at_4k = kiv::test::measure_gain_db(in, out, 4000, FS, 22050, 44100);
  EXPECT_LT(at_4k, -65.0);
}

TEST(FilterBreedMoogClassic, LargeSignalsAreLimitedSoftlyNotClipped) {
  FilterMoogSse f;
  f.set_sample_freq(float(FS));
  f.set_freq(2000);
  f.update_eq();
  std::vector<float> out;
  for (float level : {0.5f, 1.5f, 3.0f, 6.0f}) {
    std::vector<float> dc(8000, level);
    f.process_block(dc.data(), long(dc.size()));
    out.push_back(dc.back());
  }
  EXPECT_NEAR(out[0], 0.5f, 1e-4f);
  // Above 1 each level still gives more, but less than it was given.
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_GT(out[i], out[i - 1]);
    EXPECT_GT(out[i], 1.0f);
  }
  EXPECT_LT(out[3], 6.0f);
}

TEST(FilterBreedMoogClassic, ResonanceRingsNearTheCutoff) {
  Breed flat;
  Breed reso;
  reso.b().set_reso(0.9);
  const auto in = kiv::test::make_sine(1000, FS, 44100, 0.01);
  const auto out_flat = flat.run(in);
  const auto out_reso = reso.run(in);
  EXPECT_GT(kiv::test::measure_amp(out_reso, 1000, FS, 22050, 44100),
            2 * kiv::test::measure_amp(out_flat, 1000, FS, 22050, 44100));
}

TEST(FilterBreedMoogClassic, AfterAClearTheCutoffNoLongerGlides) {
  const auto in = kiv::test::make_sine(700, FS, 512, 0.2);
  Breed cleared;
  cleared.b().set_freq(5000);
  cleared.b().clear_buffers();
  Breed twice;
  twice.b().set_freq(5000);
  twice.b().clear_buffers();
  twice.run(in);
  twice.b().clear_buffers();
  Breed gliding;
  gliding.b().set_freq(5000);
  const auto out = cleared.run(in);
  EXPECT_EQ(out, twice.run(in));
  EXPECT_NE(out, gliding.run(in));
}

TEST(FilterBreedMoogClassic, AChannelCountChangeKeepsSettingsAndClears) {
  // Resonance 0: the smoothed output gain, which a clear keeps, stays 1.
  Breed a;
  a.b().set_freq(400);
  a.run(kiv::test::make_sine(300, FS, 512, 0.5));
  a.b().set_nbr_chn(2);
  Breed fresh;
  fresh.b().set_freq(400);
  fresh.b().clear_buffers();
  const auto in = kiv::test::make_sine(300, FS, 512, 0.5);
  EXPECT_EQ(a.run(in, 64, 2), fresh.run(in));
}

TEST(FilterBreedMoogClassic, DenormalCheckSeesTheState) {
  FilterMoogSse f;
  EXPECT_TRUE(f.check_denormal());
  f.process_sample(1e-39f);
  EXPECT_FALSE(f.check_denormal());
  f.clear_buffers();
  EXPECT_TRUE(f.check_denormal());
}

TEST(FilterBreedMoogClassic, PerSampleCutoffFollowsTheFastForm) {
  FilterMoogSse a;
  FilterMoogSse b;
  a.set_sample_freq(float(FS));
  b.set_sample_freq(float(FS));
  const auto in = kiv::test::make_sine(300, FS, 64, 0.5);
  std::vector<float> freq(64);
  for (std::size_t i = 0; i < freq.size(); ++i) {
    freq[i] = 500.0f + 10.0f * float(i);
  }
  std::vector<float> out_a(64);
  a.process_block_fm(out_a.data(), in.data(), freq.data(), 64);
  for (std::size_t i = 0; i < 64; ++i) {
    b.set_freq_and_update_eq_fast(freq[i]);
    EXPECT_EQ(b.process_sample(in[i]), out_a[i]);
  }
  EXPECT_EQ(a.get_freq(), freq.back());
}

} // namespace
