#include "kiv/dsp/Biquad.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kiv::dsp::Biquad;

std::vector<float> noise(std::size_t n) {
  std::vector<float> v(n);
  uint32_t s = 12345;
  for (auto &x : v) {
    s = s * 1103515245u + 12345u;
    x = float(int32_t(s) >> 8) / float(1 << 23);
  }
  return v;
}

TEST(Biquad, NewAndNeutralisedPassTheInput) {
  Biquad biq;
  const auto in = noise(64);
  std::vector<float> out(in.size());
  biq.process_block(out.data(), in.data(), long(in.size()));
  EXPECT_EQ(out, in);
  const float b[3] = {0.5f, 0.2f, 0.1f};
  const float a[3] = {1, -0.3f, 0.1f};
  biq.set_z_eq(b, a);
  biq.process_block(out.data(), in.data(), long(in.size()));
  biq.neutralise();
  biq.process_block(out.data(), in.data(), long(in.size()));
  EXPECT_EQ(out, in);
}

TEST(Biquad, MatchesADoublePrecisionDirectForm) {
  const double b[3] = {0.2, 0.4, 0.2};
  const double a[3] = {1, -0.6, 0.3};
  const float bf[3] = {float(b[0]), float(b[1]), float(b[2])};
  const float af[3] = {1, float(a[1]), float(a[2])};
  Biquad biq;
  biq.set_z_eq(bf, af);
  const auto in = noise(2000);
  std::vector<float> out(in.size());
  biq.process_block(out.data(), in.data(), long(in.size()));
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double x = in[i];
    const double y = double(bf[0]) * x + double(bf[1]) * x1 + double(bf[2]) * x2 - double(af[1]) * y1 -
                     double(af[2]) * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    ASSERT_NEAR(out[i], y, 1e-5) << i;
  }
}

TEST(Biquad, ZeroStepsGiveTheSameOutputAsFixedCoefficients) {
  const float b[3] = {0.3f, -0.1f, 0.25f};
  const float a[3] = {1, -1.2f, 0.5f};
  const float zero[3] = {0, 0, 0};
  Biquad b1;
  Biquad b2;
  b1.set_z_eq(b, a);
  b2.set_z_eq(b, a);
  const auto in = noise(300);
  std::vector<float> o1(in.size());
  std::vector<float> o2(in.size());
  b1.process_block(o1.data(), in.data(), long(in.size()));
  b2.process_block(o2.data(), in.data(), long(in.size()), zero, zero);
  EXPECT_EQ(o1, o2);
}

TEST(Biquad, StepsGlideTheCoefficientsOncePerSample) {
  const float b[3] = {1, 0, 0};
  const float a[3] = {1, 0, 0};
  const float step_b[3] = {-0.01f, 0.005f, 0.0025f};
  const float step_a[3] = {0, -0.002f, 0.001f};
  Biquad biq;
  biq.set_z_eq(b, a);
  std::vector<float> in(10, 0.0f);
  std::vector<float> out(in.size());
  biq.process_block(out.data(), in.data(), 10, step_b, step_a);
  float bg[3];
  float ag[3];
  biq.get_z_eq(bg, ag);
  EXPECT_NEAR(bg[0], 0.9f, 1e-6);
  EXPECT_NEAR(bg[1], 0.05f, 1e-6);
  EXPECT_NEAR(bg[2], 0.025f, 1e-6);
  EXPECT_NEAR(ag[1], -0.02f, 1e-6);
  EXPECT_NEAR(ag[2], 0.01f, 1e-6);
  biq.step_z_eq(step_b, step_a);
  biq.get_z_eq(bg, ag);
  EXPECT_NEAR(bg[0], 0.89f, 1e-6);
}

TEST(Biquad, ClearingForgetsTheStateAndRecoversFromNonFiniteInput) {
  const float b[3] = {0.3f, 0.3f, 0.3f};
  const float a[3] = {1, -0.5f, 0.2f};
  Biquad biq;
  biq.set_z_eq(b, a);
  const float bad = std::nanf("");
  float out = 0;
  biq.process_block(&out, &bad, 1);
  EXPECT_TRUE(std::isnan(out));
  biq.clear_buffers();
  const float one = 1;
  biq.process_block(&out, &one, 1);
  EXPECT_FLOAT_EQ(out, 0.3f);
}

TEST(Biquad, ProcessingAllocatesNothing) {
  const float b[3] = {0.3f, 0.3f, 0.3f};
  const float a[3] = {1, -0.5f, 0.2f};
  const float step[3] = {0, 0, 0};
  Biquad biq;
  biq.set_z_eq(b, a);
  const auto in = noise(256);
  std::vector<float> out(in.size());
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  biq.process_block(out.data(), in.data(), long(in.size()));
  biq.process_block(out.data(), in.data(), long(in.size()), step, step);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
