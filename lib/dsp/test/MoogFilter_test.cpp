#include "dsp/MoogFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

TEST(MoogFilter, WithoutResonanceAConstantSettles) {
  dsp::MoogFilter f;
  EXPECT_EQ(0.0f, f.get_fb());
  EXPECT_EQ(1.0f, f.get_target_gain());
  float y = 0;
  for (int i = 0; i < 20000; ++i) {
    y = f.process_sample(0.5f);
  }
  EXPECT_NEAR(0.5f, y, 1e-5f);
}

TEST(MoogFilter, CoefficientFormulas) {
  float fb = 0;
  float g = 0;
  float b = 0;
  float gain = 0;
  dsp::MoogFilterTools::update_internal_variables(fb, g, b, gain, 11025, 44100, 1.0f);
  EXPECT_FLOAT_EQ(0.5f, gain);
  dsp::MoogFilterTools::update_internal_variables(fb, g, b, gain, 0, 44100, 1.0f);
  EXPECT_FLOAT_EQ(5.5f, fb);
  dsp::MoogFilterTools::update_internal_variables_fast(fb, g, b, gain, 0, 44100, 1.0f);
  EXPECT_FLOAT_EQ(6.0f, fb);
  dsp::MoogFilterTools::update_internal_variables(fb, g, b, gain, 1000, 44100, 0.3f);
  float fb2 = 0;
  float g2 = 0;
  float b2 = 0;
  float gain2 = 0;
  dsp::MoogFilterTools::update_internal_variables_fast(fb2, g2, b2, gain2, 1000, 44100, 0.3f);
  EXPECT_NEAR(g, g2, 1e-4f);
}

TEST(MoogFilter, BlocksEqualSamples) {
  dsp::MoogFilter a;
  dsp::MoogFilter b;
  for (auto *f : {&a, &b}) {
    f->set_freq(2500);
    f->set_reso(0.9f);
    f->update_eq();
  }
  std::vector<float> src(300);
  for (std::size_t i = 0; i < src.size(); ++i) {
    src[i] = 1.5f * std::sin(0.05f * static_cast<float>(i));
  }
  std::vector<float> out(src.size());
  a.process_block(out.data(), src.data(), static_cast<long>(src.size()));
  for (std::size_t i = 0; i < src.size(); ++i) {
    ASSERT_EQ(b.process_sample(src[i]), out[i]) << i;
  }
}

TEST(MoogFilter, SseBuildEqualsTheScalarOneWhileTheRateIsUnset) {
  dsp::MoogFilter a;
  auto b = std::make_unique<dsp::MoogFilterSse>();
  a.set_freq(3000);
  a.set_reso(1.2f);
  a.update_eq();
  b->set_freq(3000);
  b->set_reso(1.2f);
  b->update_eq();
  std::vector<float> src(2000);
  std::vector<float> freq(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    src[i] = 2.0f * std::sin(0.07f * static_cast<float>(i)) + (i % 97 == 0 ? 1.0f : 0.0f);
    freq[i] = 500.0f + 10.0f * static_cast<float>(i % 300);
  }
  std::vector<float> ya(src.size());
  std::vector<float> yb(src.size());
  a.process_block(ya.data(), src.data(), 1000);
  b->process_block(yb.data(), src.data(), 1000);
  a.process_block_fm(ya.data() + 1000, src.data() + 1000, freq.data() + 1000, 1000);
  b->process_block_fm(yb.data() + 1000, src.data() + 1000, freq.data() + 1000, 1000);
  EXPECT_EQ(ya, yb);
  EXPECT_TRUE(a.check_denormal());
  EXPECT_TRUE(b->check_denormal());
}

TEST(MoogFilter, GainSmoothingFollowsTheSampleRate) {
  for (const bool rate_set : {false, true}) {
    dsp::MoogFilter f;
    if (rate_set) {
      f.set_sample_freq(44100);
    }
    f.set_reso(1.0f);
    f.set_freq(11025);
    f.update_eq(); // target gain 0.5
    const int n = rate_set ? 32 : 256;
    for (int i = 0; i < n; ++i) {
      f.process_sample(0);
    }
    const float covered = (1.0f - f.get_cur_gain()) / 0.5f;
    EXPECT_NEAR(0.63f, covered, 0.01f) << rate_set;
  }
}

TEST(MoogFilter, PreemphasisBoostsThenCuts) {
  dsp::MoogFilterPreemphasis pe;
  pe.set_sample_freq(44100);
  // A constant passes both at unity.
  float y = 0;
  for (int i = 0; i < 5000; ++i) {
    y = pe.process_sample_post(pe.process_sample_pre(0.25f));
  }
  EXPECT_NEAR(0.25f, y, 1e-4f);
  pe.clear_buffers();
  // Nyquist is boosted by the pre filter.
  float last = 0;
  for (int i = 0; i < 100; ++i) {
    last = pe.process_sample_pre(i % 2 == 0 ? 1.0f : -1.0f);
  }
  EXPECT_GT(std::fabs(last), 2.0f);
}

} // namespace
