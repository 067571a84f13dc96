#include "kiv/dsp/BasicMixingFpu.h"
#include "kiv/dsp/BasicMixingSse.h"
#include "kiv/mem/AllocAlign.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using kiv::dsp::BasicMixingFpu;
using kiv::dsp::BasicMixingSse;
using kiv::dsp::Vect128MemOpAlign;
using kiv::dsp::Vect128MemOpUnalign;

using AlUn = BasicMixingSse<Vect128MemOpAlign, Vect128MemOpUnalign>;
using UnAl = BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpAlign>;
using UnUn = BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpUnalign>;

using Buf = std::vector<float, kiv::mem::AllocAlign<float, 16>>;

constexpr float GUARD = 99.0f;
constexpr int MAX_LEN = 21;

// A 16-byte aligned buffer of len floats behind a guard zone, the contents a
// tone that differs with the seed.
struct Area {
  Area(int len, int seed, bool fill = true) : buf(std::size_t(len) + 32, GUARD) {
    if (fill) {
      for (int i = 0; i < len; ++i) {
        at()[i] = float(std::sin(double(i + seed * 13) * 0.37) * 0.9);
      }
    }
  }
  // Aligned; unaligned sides are offset by 0 to 3 floats.
  float *at(int offset = 0) { return buf.data() + 16 + offset; }
  Buf buf;
};

// Both areas hold the same guards and close values.
void expect_same(Area &got, Area &ref, float tol, const std::string &what) {
  ASSERT_EQ(got.buf.size(), ref.buf.size());
  for (std::size_t i = 0; i < got.buf.size(); ++i) {
    if (tol == 0) {
      ASSERT_EQ(got.buf[i], ref.buf[i]) << what << " at " << i;
    } else {
      ASSERT_NEAR(got.buf[i], ref.buf[i], tol) << what << " at " << i;
    }
  }
}

// Each kernel in the access form it is used with, next to its scalar
// kernel on the same data, over every length from 0 to MAX_LEN and, where
// the access allows, every misalignment.
struct KernelCase {
  const char *name;
  float tol;
  // Runs the kernel (sse true) or its scalar peer on dst, with n frames,
  // sources taken from src areas, unaligned sides offset by off floats.
  std::function<void(bool sse, Area &dst, Area *src, int n, int off)> run;
  int dst_width;
};

const KernelCase g_cases[] = {
    {"copy_2_1", 0,
     [](bool sse, Area &d, Area *s, int n, int off) {
       (sse ? AlUn::copy_2_1 : [](float *a, const float *b, const float *c, long m) {
         BasicMixingFpu::copy_2_1(a, b, c, int32_t(m));
       })(d.at(), s[0].at(off), s[1].at(off), n);
     },
     1},
    {"copy_4i_1", 1e-6f,
     [](bool sse, Area &d, Area *s, int n, int off) {
       if (sse) {
         UnAl::copy_4i_1(d.at(off), s[0].at(), n);
       } else {
         BasicMixingFpu::copy_4i_1(d.at(off), s[0].at(), n);
       }
     },
     1},
    {"mix_1_1_v", 1e-6f,
     [](bool sse, Area &d, Area *s, int n, int off) {
       if (sse) {
         UnAl::mix_1_1_v(d.at(off), s[0].at(), n, 0.61f);
       } else {
         BasicMixingFpu::mix_1_1_v(d.at(off), s[0].at(), n, 0.61f);
       }
     },
     1},
    {"mix_1_1_vlr", 1e-6f,
     [](bool sse, Area &d, Area *s, int n, int off) {
       if (sse) {
         UnAl::mix_1_1_vlr(d.at(off), s[0].at(), n, 1.5f, -0.25f);
       } else {
         BasicMixingFpu::mix_1_1_vlr(d.at(off), s[0].at(), n, 1.5f, -0.25f);
       }
     },
     1},
    {"scale_1_v", 0,
     [](bool sse, Area &d, Area *, int n, int off) {
       if (sse) {
         UnUn::scale_1_v(d.at(off), n, -0.7f);
       } else {
         BasicMixingFpu::scale_1_v(d.at(off), n, -0.7f);
       }
     },
     1},
    {"scale_1_vlr", 1e-6f,
     [](bool sse, Area &d, Area *, int n, int off) {
       if (sse) {
         UnUn::scale_1_vlr(d.at(off), n, 0.1f, 2.0f);
       } else {
         BasicMixingFpu::scale_1_vlr(d.at(off), n, 0.1f, 2.0f);
       }
     },
     1},
    {"copy_4_4i", 0,
     [](bool sse, Area &d, Area *s, int n, int off) {
       if (sse) {
         AlUn::copy_4_4i(d.at(), s[0].at(off), s[1].at(off), s[2].at(off), s[3].at(off), n);
       } else {
         BasicMixingFpu::copy_4_4i(d.at(), s[0].at(off), s[1].at(off), s[2].at(off), s[3].at(off), n);
       }
     },
     4},
    // Four destinations equally misaligned, the source aligned.
    {"copy_4i_4", 0,
     [](bool sse, Area &d, Area *s, int n, int off) {
       constexpr int STRIDE = MAX_LEN + 3;
       float *dst[4] = {d.at(off), d.at(off + STRIDE), d.at(off + STRIDE * 2), d.at(off + STRIDE * 3)};
       if (sse) {
         UnAl::copy_4i_4(dst[0], dst[1], dst[2], dst[3], s[0].at(), n);
       } else {
         BasicMixingFpu::copy_4i_4(dst[0], dst[1], dst[2], dst[3], s[0].at(), n);
       }
     },
     5},
};

TEST(BasicMixingSse, EveryKernelEqualsItsScalarKernelOverLengthsAndAlignments) {
  for (const auto &c : g_cases) {
    for (int off = 0; off < 4; ++off) {
      for (int n = 0; n <= MAX_LEN; ++n) {
        // Sources wide enough for frames of four.
        Area src[4] = {Area(MAX_LEN * 4 + 4, 1), Area(MAX_LEN * 4 + 4, 2), Area(MAX_LEN * 4 + 4, 3),
                       Area(MAX_LEN * 4 + 4, 4)};
        Area got(MAX_LEN * c.dst_width + 4, 9);
        Area ref(MAX_LEN * c.dst_width + 4, 9);
        c.run(true, got, src, n, off);
        c.run(false, ref, src, n, off);
        expect_same(got, ref, c.tol, std::string(c.name) + " n " + std::to_string(n) + " off " + std::to_string(off));
      }
    }
  }
}

TEST(BasicMixingSse, ZeroFramesWriteNothing) {
  for (const auto &c : g_cases) {
    Area src[4] = {Area(8, 1), Area(8, 2), Area(8, 3), Area(8, 4)};
    Area dst(8, 0, false);
    c.run(true, dst, src, 0, 1);
    c.run(true, dst, src, -3, 1);
    for (float v : dst.buf) {
      ASSERT_EQ(v, GUARD) << c.name;
    }
  }
}

TEST(BasicMixingSse, FiveFramesEqualFiveScalarFramesRampsIncluded) {
  alignas(16) float src[8] = {0.5f, -1.0f, 0.25f, 2.0f, -0.75f, 0, 0, 0};
  float dst[6] = {1, 1, 1, 1, 1, 1};
  float ref[6] = {1, 1, 1, 1, 1, 1};
  UnAl::mix_1_1_vlr(dst + 1, src, 5, 0.2f, 1.2f);
  // The scalar ramp from 0.2 to 1.2 over 5 frames: 0.2, 0.4, 0.6, 0.8, 1.0.
  for (int i = 0; i < 5; ++i) {
    ref[i + 1] = 1 + src[i] * (0.2f + 0.2f * float(i));
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(dst[i], ref[i], 1e-6f) << i;
  }
  float scaled[6] = {0, 1, 1, 1, 1, 1};
  UnUn::scale_1_vlr(scaled + 1, 5, 1.0f, 0.0f);
  const float expected[6] = {0, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(scaled[i], expected[i], 1e-6f) << i;
  }
}

TEST(BasicMixingSse, ARampFromZeroToOneOverFourFramesAppliesQuarters) {
  alignas(16) float src[4] = {1, 1, 1, 1};
  float dst[5] = {0, 0, 0, 0, 7};
  UnAl::mix_1_1_vlr(dst, src, 4, 0.0f, 1.0f);
  EXPECT_EQ(dst[0], 0.0f);
  EXPECT_EQ(dst[1], 0.25f);
  EXPECT_EQ(dst[2], 0.5f);
  EXPECT_EQ(dst[3], 0.75f);
  EXPECT_EQ(dst[4], 7.0f);
  float buf[4] = {2, 2, 2, 2};
  UnUn::scale_1_vlr(buf, 4, 0.0f, 1.0f);
  EXPECT_EQ(buf[0], 0.0f);
  EXPECT_EQ(buf[1], 0.5f);
  EXPECT_EQ(buf[2], 1.0f);
  EXPECT_EQ(buf[3], 1.5f);
}

TEST(BasicMixingSse, InterleavingByFourAndBackGivesTheBuffersBack) {
  for (int n : {1, 3, 4, 5, 16, 19}) {
    Area src[4] = {Area(n, 1), Area(n, 2), Area(n, 3), Area(n, 4)};
    Area inter(n * 4, 0, false);
    Area back[4] = {Area(n, 0, false), Area(n, 0, false), Area(n, 0, false), Area(n, 0, false)};
    AlUn::copy_4_4i(inter.at(), src[0].at(1), src[1].at(2), src[2].at(3), src[3].at(0), n);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(inter.at()[i * 4 + 2], src[2].at(3)[i]);
    }
    UnAl::copy_4i_4(back[0].at(1), back[1].at(2), back[2].at(3), back[3].at(0), inter.at(), n);
    const int off[4] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(back[k].at(off[k])[i], src[k].at(off[k])[i]) << "n " << n << " chn " << k;
      }
      EXPECT_EQ(back[k].at(off[k])[n], GUARD);
    }
  }
}

TEST(BasicMixingSse, TheFourSumAddsEveryChannelOfAFrame) {
  alignas(16) float src[16];
  for (int i = 0; i < 16; ++i) {
    src[i] = float(1 << (i % 8)) * ((i & 8) != 0 ? -1.0f : 1.0f);
  }
  float dst[4] = {};
  UnAl::copy_4i_1(dst, src, 4);
  EXPECT_EQ(dst[0], 1.0f + 2 + 4 + 8);
  EXPECT_EQ(dst[1], 16.0f + 32 + 64 + 128);
  EXPECT_EQ(dst[2], -15.0f);
  EXPECT_EQ(dst[3], -240.0f);
}

TEST(BasicMixingSse, KernelsAllocateNothing) {
  Area src[4] = {Area(64 * 4, 1), Area(64, 2), Area(64, 3), Area(64, 4)};
  Area dst(64 * 4, 5);
  kiv::test::AllocCounter counter;
  for (const auto &c : g_cases) {
    c.run(true, dst, src, 61, 1);
  }
  UnAl::copy_4i_4(dst.at(1), dst.at(2), dst.at(3), dst.at(), src[0].at(), 60);
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
