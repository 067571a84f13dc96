#include "kiv/dsp/EnvFollowerRms4Sse.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/mem/AllocAlign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Follower = kiv::dsp::EnvFollowerRms4Sse<kiv::dsp::Vect128MemOpAlign>;
using Buf = std::vector<float, kiv::mem::AllocAlign<float, 16>>;

// Frames of four, lane k holding amp[k] with its sign flipping each frame.
Buf frames(long nbr_spl, const float amp[4]) {
  Buf b(std::size_t(nbr_spl) * 4);
  for (long i = 0; i < nbr_spl; ++i) {
    for (int k = 0; k < 4; ++k) {
      b[std::size_t(i * 4 + k)] = ((i % 2) == 0) ? amp[k] : -amp[k];
    }
  }
  return b;
}

TEST(EnvFollowerRms4Sse, TimesUnderOneSampleFollowTheSquare) {
  Follower f;
  f.set_sample_freq(44100);
  f.set_times_same(1e-6f, 1e-6f);
  Buf in(64);
  for (std::size_t i = 0; i < in.size(); ++i) {
    in[i] = float(std::sin(double(i) * 0.7)) * 3;
  }
  Buf out(in.size());
  f.process_block(out.data(), in.data(), 16);
  // The state steps all the way to x^2 each frame, within the rounding of
  // state + (x^2 - state) (squares up to 9 here).
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_NEAR(out[i] * out[i], in[i] * in[i], 4e-6f) << i;
  }
}

TEST(EnvFollowerRms4Sse, AConstantLevelSettlesAtItsMagnitudeInEveryLane) {
  Follower f;
  f.set_sample_freq(48000);
  f.set_times_same(0.002f, 0.02f);
  const float amp[4] = {0.5f, -0.25f, 2.0f, 0.0f};
  const Buf in = frames(48000, amp);
  Buf out(in.size());
  f.process_block(out.data(), in.data(), 48000);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(out[out.size() - 4 + std::size_t(k)], std::fabs(amp[k]), 1e-4f) << k;
  }
}

TEST(EnvFollowerRms4Sse, RisesWithTheAttackAndFallsWithTheRelease) {
  Follower f;
  f.set_sample_freq(1000);
  f.set_times_same(0.01f, 0.1f); // 10 and 100 samples
  const float one[4] = {1, 1, 1, 1};
  const Buf in = frames(10, one);
  Buf out(in.size());
  f.process_block(out.data(), in.data(), 10);
  // After one time constant of the attack, 1 - 1/e of the square.
  const double coef_a = 1 - std::exp(-1.0 / 10);
  EXPECT_NEAR(out[36], std::sqrt(1 - std::pow(1 - coef_a, 10)), 1e-5);
  Buf zero(40, 0.0f);
  Buf fall(40);
  f.process_block(fall.data(), zero.data(), 10);
  const double coef_r = 1 - std::exp(-1.0 / 100);
  const double state = (1 - std::pow(1 - coef_a, 10)) * std::pow(1 - coef_r, 10);
  EXPECT_NEAR(fall[36], std::sqrt(state), 1e-5);
  f.clear_buffers();
  f.process_block(fall.data(), zero.data(), 10);
  EXPECT_EQ(fall[39], 0.0f);
}

} // namespace
