#include "kiv/dsp/BasicMixingFpu.h"
#include "kiv/dsp/BasicMixingSse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Unal = kiv::dsp::BasicMixingSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;
using Al = kiv::dsp::BasicMixingSse<kiv::dsp::Vect128MemOpAlign, kiv::dsp::Vect128MemOpAlign>;

std::vector<float> make_src(int n) {
  std::vector<float> v(std::size_t(n) + 8);
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i] = float(std::sin(double(i) * 0.37) * 0.9);
  }
  return v;
}

// Every length over one to five groups, every misalignment; guards around the
// destination show nothing is written outside it.
TEST(BasicMixingSse, ConstantGainEqualsTheFpuKernelBitForBit) {
  for (int offset = 0; offset < 4; ++offset) {
    for (int n = 0; n <= 21; ++n) {
      const auto src = make_src(n);
      std::vector<float> dst(std::size_t(n) + 8, 99.0f);
      std::vector<float> ref(std::size_t(n) + 8, 99.0f);
      Unal::copy_1_1_v(dst.data() + offset, src.data() + offset, n, 0.73f);
      kiv::dsp::BasicMixingFpu::copy_1_1_v(ref.data() + offset, src.data() + offset, n, 0.73f);
      EXPECT_EQ(dst, ref) << "n " << n << " offset " << offset;
    }
  }
}

TEST(BasicMixingSse, RampFollowsTheLineFromBeginToJustBeforeEnd) {
  struct Case {
    float beg;
    float end;
  };
  const Case cases[] = {{1.0f, 0.5f}, {0.0f, 2.0f}, {-1.0f, 1.0f}, {0.25f, 0.25f}};
  for (const auto &c : cases) {
    for (int offset = 0; offset < 4; ++offset) {
      for (int n = 0; n <= 21; ++n) {
        const auto src = make_src(n);
        std::vector<float> dst(std::size_t(n) + 8, 99.0f);
        Unal::copy_1_1_vlr(dst.data() + offset, src.data() + offset, n, c.beg, c.end);
        const double step = (double(c.end) - c.beg) / (n > 0 ? n : 1);
        for (int i = 0; i < offset; ++i) {
          EXPECT_EQ(dst[std::size_t(i)], 99.0f);
        }
        for (int i = 0; i < n; ++i) {
          const double expected = double(src[std::size_t(offset + i)]) * (c.beg + i * step);
          EXPECT_NEAR(dst[std::size_t(offset + i)], expected, 1e-6) << "n " << n << " i " << i;
        }
        for (std::size_t i = std::size_t(offset + n); i < dst.size(); ++i) {
          EXPECT_EQ(dst[i], 99.0f);
        }
      }
    }
  }
}

TEST(BasicMixingSse, AutoPicksTheConstantKernelForEqualGainsAndAlignedAccessAgrees) {
  alignas(16) float src[16];
  alignas(16) float dst_a[16];
  alignas(16) float dst_u[16];
  alignas(16) float dst_v[16];
  for (int i = 0; i < 16; ++i) {
    src[i] = float(i) - 7.5f;
  }
  Al::copy_1_1_vlrauto(dst_a, src, 16, 0.5f, 0.5f);
  Unal::copy_1_1_v(dst_v, src, 16, 0.5f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(dst_a[i], dst_v[i]);
  }
  Al::copy_1_1_vlrauto(dst_a, src, 16, 0.5f, 1.5f);
  Unal::copy_1_1_vlr(dst_u, src, 16, 0.5f, 1.5f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(dst_a[i], dst_u[i]);
  }
}

} // namespace
