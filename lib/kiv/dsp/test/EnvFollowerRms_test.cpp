#include "kiv/dsp/EnvFollowerRms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kiv::dsp::EnvFollowerRms;

TEST(EnvFollowerRms, TimesUnderOneSampleFollowTheSquareExactly) {
  EnvFollowerRms env;
  env.set_sample_freq(48000);
  env.set_times(1e-6f, 1.0f / 48000);
  const std::vector<float> in = {0.5f, -2.0f, 0.25f, 0.0f, 3.0f, -0.125f};
  std::vector<float> out(in.size());
  env.process_block_no_sqrt(out.data(), in.data(), long(in.size()));
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_FLOAT_EQ(out[i], in[i] * in[i]) << i;
  }
  env.process_block(out.data(), in.data(), long(in.size()));
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_FLOAT_EQ(out[i], std::fabs(in[i])) << i;
  }
}

TEST(EnvFollowerRms, AConstantSettlesAtItsMagnitude) {
  for (float a : {0.5f, -0.8f, 2.0f}) {
    EnvFollowerRms env;
    env.set_sample_freq(44100);
    env.set_times(0.001f, 0.01f);
    const std::vector<float> in(44100, a);
    EXPECT_NEAR(env.analyse_block(in.data(), long(in.size())), std::fabs(a), 1e-4) << a;
    EXPECT_NEAR(env.get_state(), a * a, 1e-4);
  }
}

TEST(EnvFollowerRms, AttackRisesFasterThanReleaseFalls) {
  EnvFollowerRms env;
  env.set_sample_freq(44100);
  env.set_times(0.001f, 0.1f);
  const std::vector<float> ones(441, 1.0f);   // 10 ms: ten attack times
  const std::vector<float> zeros(441, 0.0f); // a tenth of the release time
  const float up = env.analyse_block(ones.data(), long(ones.size()));
  EXPECT_GT(up, 0.99f);
  const float down = env.analyse_block(zeros.data(), long(zeros.size()));
  // exp(-0.1) of the mean square is left.
  EXPECT_NEAR(down * down, std::exp(-0.1), 1e-3);
}

TEST(EnvFollowerRms, RawFormsFollowTheInputItself) {
  EnvFollowerRms env;
  env.set_times(0, 0);
  const std::vector<float> in = {0.5f, 0.25f, 4.0f};
  std::vector<float> out(in.size());
  env.process_block_raw(out.data(), in.data(), 3);
  EXPECT_EQ(out, in);
  env.clear_buffers();
  EXPECT_EQ(env.get_state(), 0.0f);
  EXPECT_FLOAT_EQ(env.analyse_block_raw(in.data(), 3), 4.0f);
}

} // namespace
