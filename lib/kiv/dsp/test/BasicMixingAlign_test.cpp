#include "kiv/dsp/BasicMixingAlign.h"

#include "kiv/archi/CpuId.h"
#include "kiv/dsp/BasicMixing.h"
#include "kiv/mem/AllocAlign.h"

#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kiv::dsp::BasicMixing;
using kiv::dsp::BasicMixingAlign;
using kiv::dsp::StereoLevel;

constexpr int32_t MAX_SPL = 37;
// Frames of four for the interleaved kernels, plus a margin that must stay.
constexpr int BUF_LEN = MAX_SPL * 4 + 8;

using Buf = std::vector<float, kiv::mem::AllocAlign<float, 16>>;

// Four aligned sources and destinations, every value distinct, so that a
// value written or left at the wrong place shows.
struct Bufs {
  std::array<Buf, 4> src;
  std::array<Buf, 4> dst;

  Bufs() {
    for (int k = 0; k < 4; ++k) {
      src[k].resize(BUF_LEN);
      dst[k].resize(BUF_LEN);
      for (int pos = 0; pos < BUF_LEN; ++pos) {
        src[k][pos] = 0.37f * float(pos + 1) - 0.81f * float(k) + 0.013f * float(pos % 11) * float(pos % 7);
        dst[k][pos] = -1.5f + 0.11f * float(pos) + 2.0f * float(k);
      }
    }
  }

  float *d(int k) { return dst[k].data(); }
  const float *s(int k) { return src[k].data(); }
};

enum class Cmp { EXACT, ROUND, RAMP };

struct Case {
  const char *name;
  Cmp cmp;
  void (*run)(Bufs &b, int32_t n, bool align_flag);
};

const StereoLevel LVL_B(0.5f, -0.25f, 0.75f, 1.25f);
const StereoLevel LVL_E(1.5f, 0.25f, -0.5f, 0.8f);

// T is the table the call goes through: the aligned one or the general one.
#define KIV_CASE(NAME, CMP, CALL)                                                                                      \
  Case {                                                                                                               \
    #NAME, Cmp::CMP, [](Bufs &b, int32_t n, bool align_flag) {                                                         \
      if (align_flag) {                                                                                                \
        using T = BasicMixingAlign;                                                                                    \
        CALL;                                                                                                          \
      } else {                                                                                                         \
        using T = BasicMixing;                                                                                         \
        CALL;                                                                                                          \
      }                                                                                                                \
    }                                                                                                                  \
  }

// Each gain form of one buffer shape: plain, _v, _vlr, _vlrauto (ramped and
// constant).
#define KIV_CASES_GAIN(STEM, BUFS)                                                                                     \
  KIV_CASE(STEM, ROUND, T::STEM(BUFS, n)), KIV_CASE(STEM##_v, ROUND, T::STEM##_v(BUFS, n, 0.7f)),                      \
      KIV_CASE(STEM##_vlr, RAMP, T::STEM##_vlr(BUFS, n, 0.3f, 1.7f)),                                                  \
      KIV_CASE(STEM##_vlrauto, RAMP, T::STEM##_vlrauto(BUFS, n, 1.7f, -0.4f)),                                         \
      KIV_CASE(STEM##_vlrauto, ROUND, T::STEM##_vlrauto(BUFS, n, 0.6f, 0.6f))

#define KIV_B_1 b.d(0), b.s(0)
#define KIV_B_1_2 b.d(0), b.d(1), b.s(0)
#define KIV_B_2_1 b.d(0), b.s(0), b.s(1)
#define KIV_B_2_2 b.d(0), b.d(1), b.s(0), b.s(1)

const Case CASES[] = {
    KIV_CASE(scale_1_v, ROUND, T::scale_1_v(b.d(0), n, 0.7f)),
    KIV_CASE(scale_1_vlr, RAMP, T::scale_1_vlr(b.d(0), n, 0.3f, 1.7f)),
    KIV_CASE(scale_1_vlrauto, RAMP, T::scale_1_vlrauto(b.d(0), n, 0.3f, 1.7f)),
    KIV_CASE(scale_2_v, ROUND, T::scale_2_v(b.d(0), b.d(1), n, 0.7f)),
    KIV_CASE(scale_2_vlr, RAMP, T::scale_2_vlr(b.d(0), b.d(1), n, 0.3f, 1.7f)),
    KIV_CASE(scale_2_vlrauto, ROUND, T::scale_2_vlrauto(b.d(0), b.d(1), n, 0.3f, 0.3f)),
    KIV_CASES_GAIN(copy_1_1, KIV_B_1),
    KIV_CASES_GAIN(copy_1_2, KIV_B_1_2),
    KIV_CASES_GAIN(copy_2_1, KIV_B_2_1),
    KIV_CASES_GAIN(copy_2_2, KIV_B_2_2),
    KIV_CASES_GAIN(copy_1_2i, KIV_B_1),
    KIV_CASES_GAIN(copy_2_2i, KIV_B_2_1),
    KIV_CASES_GAIN(copy_2i_1, KIV_B_1),
    KIV_CASES_GAIN(copy_2i_2, KIV_B_1_2),
    KIV_CASES_GAIN(mix_1_1, KIV_B_1),
    KIV_CASES_GAIN(mix_1_2, KIV_B_1_2),
    KIV_CASES_GAIN(mix_2_1, KIV_B_2_1),
    KIV_CASES_GAIN(mix_2_2, KIV_B_2_2),
    KIV_CASES_GAIN(mix_1_2i, KIV_B_1),
    KIV_CASES_GAIN(mix_2_2i, KIV_B_2_1),
    KIV_CASES_GAIN(mix_2i_1, KIV_B_1),
    KIV_CASES_GAIN(mix_2i_2, KIV_B_1_2),
    KIV_CASE(copy_spread_1_2_v, ROUND, T::copy_spread_1_2_v(KIV_B_1_2, n, 0.7f, -0.3f)),
    KIV_CASE(copy_spread_1_2_vlr, RAMP, T::copy_spread_1_2_vlr(KIV_B_1_2, n, 0.3f, 1.1f, 1.7f, -0.6f)),
    KIV_CASE(copy_spread_1_2_vlrauto, RAMP, T::copy_spread_1_2_vlrauto(KIV_B_1_2, n, 0.3f, 1.1f, 0.3f, -0.6f)),
    KIV_CASE(copy_spread_1_2_vlrauto, ROUND, T::copy_spread_1_2_vlrauto(KIV_B_1_2, n, 0.3f, 1.1f, 0.3f, 1.1f)),
    KIV_CASE(mix_spread_1_2_v, ROUND, T::mix_spread_1_2_v(KIV_B_1_2, n, 0.7f, -0.3f)),
    KIV_CASE(mix_spread_1_2_vlr, RAMP, T::mix_spread_1_2_vlr(KIV_B_1_2, n, 0.3f, 1.1f, 1.7f, -0.6f)),
    KIV_CASE(mix_spread_1_2_vlrauto, RAMP, T::mix_spread_1_2_vlrauto(KIV_B_1_2, n, 0.3f, 1.1f, 1.7f, 1.1f)),
    KIV_CASE(copy_xfade_2_1_v, ROUND, T::copy_xfade_2_1_v(KIV_B_2_1, n, 0.3f)),
    KIV_CASE(copy_xfade_2_1_vlr, RAMP, T::copy_xfade_2_1_vlr(KIV_B_2_1, n, 0.0f, 1.0f)),
    KIV_CASE(copy_xfade_2_1_vlrauto, RAMP, T::copy_xfade_2_1_vlrauto(KIV_B_2_1, n, 0.9f, 0.2f)),
    KIV_CASE(copy_mat_2_2_v, ROUND, T::copy_mat_2_2_v(KIV_B_2_2, n, LVL_B)),
    KIV_CASE(copy_mat_2_2_vlr, RAMP, T::copy_mat_2_2_vlr(KIV_B_2_2, n, LVL_B, LVL_E)),
    KIV_CASE(copy_mat_2_2_vlrauto, RAMP, T::copy_mat_2_2_vlrauto(KIV_B_2_2, n, LVL_B, LVL_E)),
    KIV_CASE(copy_mat_2_2_vlrauto, ROUND, T::copy_mat_2_2_vlrauto(KIV_B_2_2, n, LVL_E, LVL_E)),
    KIV_CASE(mix_mat_2_2_v, ROUND, T::mix_mat_2_2_v(KIV_B_2_2, n, LVL_B)),
    KIV_CASE(mix_mat_2_2_vlr, RAMP, T::mix_mat_2_2_vlr(KIV_B_2_2, n, LVL_B, LVL_E)),
    KIV_CASE(mix_mat_2_2_vlrauto, RAMP, T::mix_mat_2_2_vlrauto(KIV_B_2_2, n, LVL_E, LVL_B)),
    KIV_CASE(copy_4_4i, EXACT, T::copy_4_4i(b.d(0), b.s(0), b.s(1), b.s(2), b.s(3), n)),
    KIV_CASE(copy_2_4i2, EXACT, T::copy_2_4i2(b.d(0), b.s(0), b.s(1), n)),
    KIV_CASE(copy_4i_1, ROUND, T::copy_4i_1(b.d(0), b.s(0), n)),
    KIV_CASE(copy_4i_4, EXACT, T::copy_4i_4(b.d(0), b.d(1), b.d(2), b.d(3), b.s(0), n)),
    KIV_CASE(copy_4i2_2, EXACT, T::copy_4i2_2(b.d(0), b.d(1), b.s(0), n)),
    KIV_CASE(copy_1_ni1, EXACT, T::copy_1_ni1(b.d(0), b.s(0), n, 3)),
    KIV_CASE(copy_ni1_1, EXACT, T::copy_ni1_1(b.d(0), b.s(0), n, 3)),
    KIV_CASE(copy_nip_mip, EXACT, T::copy_nip_mip(b.d(0), b.s(0), n, 3, 2, 2)),
    KIV_CASE(mix_ni1_1, ROUND, T::mix_ni1_1(b.d(0), b.s(0), n, 3)),
    KIV_CASE(mult_1_1, ROUND, T::mult_1_1(KIV_B_2_1, n)),
    KIV_CASE(mult_ip_1_1, ROUND, T::mult_ip_1_1(KIV_B_1, n)),
    KIV_CASE(mult_ip_1_2, ROUND, T::mult_ip_1_2(KIV_B_1_2, n)),
    KIV_CASE(mult_ip_2_2, ROUND, T::mult_ip_2_2(KIV_B_2_2, n)),
    KIV_CASE(clear, EXACT, T::clear(b.d(0), n)),
    KIV_CASE(clear_nim, EXACT, T::clear_nim(b.d(0), n, 2, 1)),
    KIV_CASE(fill, EXACT, T::fill(b.d(0), n, 0.7f)),
    KIV_CASE(fill_lr, RAMP, T::fill_lr(b.d(0), n, 0.3f, 1.7f)),
    KIV_CASE(fill_lrauto, RAMP, T::fill_lrauto(b.d(0), n, -0.3f, 1.7f)),
    KIV_CASE(fill_lrauto, EXACT, T::fill_lrauto(b.d(0), n, 0.4f, 0.4f)),
    KIV_CASE(add_cst_1_1, ROUND, T::add_cst_1_1(b.d(0), n, 0.7f)),
    KIV_CASE(add_cst_1_2, ROUND, T::add_cst_1_2(b.d(0), b.d(1), n, 0.7f)),
    KIV_CASE(linop_cst_1_1, ROUND, T::linop_cst_1_1(KIV_B_1, n, 0.7f, -0.2f)),
    KIV_CASE(linop_cst_ip_1, ROUND, T::linop_cst_ip_1(b.d(0), n, 0.7f, -0.2f)),
    KIV_CASE(add_sub_ip_2_2, ROUND, T::add_sub_ip_2_2(b.d(0), b.d(1), n)),
};

#undef KIV_B_1
#undef KIV_B_1_2
#undef KIV_B_2_1
#undef KIV_B_2_2
#undef KIV_CASES_GAIN
#undef KIV_CASE

class BasicMixingAlignTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BasicMixingAlign::setup(); }
};

// A single product rounded once by the reference may differ from the
// vector's by an ulp or two. A ramp's gains are summed frame by frame there
// and computed from their index here: the gains differ by up to some ulps
// of the gain, times sources of up to about 30.
float tolerance(Cmp cmp, float ref) {
  const float mag = std::max(1.0f, std::fabs(ref));
  switch (cmp) {
  case Cmp::EXACT:
    return 0.0f;
  case Cmp::ROUND:
    return 5e-7f * mag;
  case Cmp::RAMP:
    return 2e-4f + 1e-5f * mag;
  }
  return 0.0f;
}

TEST_F(BasicMixingAlignTest, EveryKernelEqualsItsReferenceForOneToThirtySevenFrames) {
  ASSERT_TRUE(BasicMixingAlign::is_ready());
  for (const Case &c : CASES) {
    for (int32_t n = 1; n <= MAX_SPL; ++n) {
      Bufs got;
      Bufs ref;
      c.run(got, n, true);
      c.run(ref, n, false);
      for (int k = 0; k < 4; ++k) {
        for (int pos = 0; pos < BUF_LEN; ++pos) {
          const float r = ref.dst[k][pos];
          ASSERT_NEAR(got.dst[k][pos], r, tolerance(c.cmp, r))
              << c.name << " n " << n << " buffer " << k << " at " << pos;
        }
        ASSERT_EQ(got.src[k], Bufs().src[k]) << c.name << " n " << n << " wrote source " << k;
      }
    }
  }
}

TEST_F(BasicMixingAlignTest, ZeroFramesLeaveEveryBufferAlone) {
  const Bufs fresh;
  for (const Case &c : CASES) {
    Bufs got;
    c.run(got, 0, true);
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(got.dst[k], fresh.dst[k]) << c.name;
      ASSERT_EQ(got.src[k], fresh.src[k]) << c.name;
    }
  }
}

TEST_F(BasicMixingAlignTest, WithSseTheVectorKernelsAreInTheTableAndTheStridedOnesStayGeneral) {
  EXPECT_EQ(BasicMixingAlign::copy_1_ni1, BasicMixing::copy_1_ni1);
  EXPECT_EQ(BasicMixingAlign::copy_ni1_1, BasicMixing::copy_ni1_1);
  EXPECT_EQ(BasicMixingAlign::copy_nip_mip, BasicMixing::copy_nip_mip);
  EXPECT_EQ(BasicMixingAlign::mix_ni1_1, BasicMixing::mix_ni1_1);
  EXPECT_EQ(BasicMixingAlign::clear_nim, BasicMixing::clear_nim);
  if (kiv::archi::CpuId::use_instance().has_sse()) {
    EXPECT_NE(BasicMixingAlign::copy_mat_2_2_vlr, BasicMixing::copy_mat_2_2_vlr);
    EXPECT_NE(BasicMixingAlign::add_sub_ip_2_2, BasicMixing::add_sub_ip_2_2);
    EXPECT_NE(BasicMixingAlign::clear, BasicMixing::clear);
  } else {
    EXPECT_EQ(BasicMixingAlign::copy_mat_2_2_vlr, BasicMixing::copy_mat_2_2_vlr);
  }
}

TEST_F(BasicMixingAlignTest, AddSubTwiceGivesTwiceLeftAndRight) {
  // Eighths, so that every sum and difference is exact.
  Bufs b;
  for (int k = 0; k < 2; ++k) {
    for (int pos = 0; pos < BUF_LEN; ++pos) {
      b.dst[k][pos] = float((pos * 7 + k * 13) % 41 - 20) / 8.0f;
    }
  }
  const Bufs fresh = b;
  BasicMixingAlign::add_sub_ip_2_2(b.d(0), b.d(1), MAX_SPL);
  BasicMixingAlign::add_sub_ip_2_2(b.d(0), b.d(1), MAX_SPL);
  for (int pos = 0; pos < MAX_SPL; ++pos) {
    EXPECT_EQ(b.dst[0][pos], 2.0f * fresh.dst[0][pos]) << pos;
    EXPECT_EQ(b.dst[1][pos], 2.0f * fresh.dst[1][pos]) << pos;
  }
  EXPECT_EQ(b.dst[0][MAX_SPL], fresh.dst[0][MAX_SPL]);
}

TEST_F(BasicMixingAlignTest, ARampSplitOverTwoBlocksJoinsWithoutAStep) {
  // 0 to 1 over 36 frames, then on to 2 over 36 more: a single slope of 1/36.
  Buf dst(72, 0.0f);
  BasicMixingAlign::fill_lr(dst.data(), 36, 0.0f, 1.0f);
  BasicMixingAlign::fill_lr(dst.data() + 36, 36, 1.0f, 2.0f);
  for (int pos = 0; pos < 72; ++pos) {
    EXPECT_NEAR(dst[pos], float(pos) / 36.0f, 1e-6f) << pos;
  }
  // The tail of an odd block continues the vector part's ramp.
  Buf src(40, 1.0f);
  Buf out(40, 0.0f);
  BasicMixingAlign::copy_1_1_vlr(out.data(), src.data(), 37, 0.0f, 37.0f);
  for (int pos = 0; pos < 37; ++pos) {
    EXPECT_NEAR(out[pos], float(pos), 1e-5f) << pos;
  }
  EXPECT_EQ(out[37], 0.0f);
}

TEST_F(BasicMixingAlignTest, TwoToFourI2KeepsChannelsTwoAndThree) {
  Bufs b;
  const Bufs fresh;
  BasicMixingAlign::copy_2_4i2(b.d(0), b.s(0), b.s(1), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(b.dst[0][4 * i], fresh.src[0][i]) << i;
    EXPECT_EQ(b.dst[0][4 * i + 1], fresh.src[1][i]) << i;
    EXPECT_EQ(b.dst[0][4 * i + 2], fresh.dst[0][4 * i + 2]) << i;
    EXPECT_EQ(b.dst[0][4 * i + 3], fresh.dst[0][4 * i + 3]) << i;
  }
  EXPECT_EQ(b.dst[0][36], fresh.dst[0][36]);
}

TEST_F(BasicMixingAlignTest, KernelsAllocateNothing) {
  Bufs b;
  kiv::test::AllocCounter counter;
  BasicMixingAlign::copy_mat_2_2_vlr(b.d(0), b.d(1), b.s(0), b.s(1), MAX_SPL, LVL_B, LVL_E);
  BasicMixingAlign::mix_2i_2_vlr(b.d(0), b.d(1), b.s(0), MAX_SPL, 0.1f, 0.9f);
  BasicMixingAlign::scale_1_v(b.d(2), MAX_SPL, 0.5f);
  EXPECT_EQ(counter.stop(), 0);
}

int count_lines(const kiv::test::LogCapture &cap, const std::string &text) {
  const auto lines = cap.lines();
  return int(std::count_if(lines.begin(), lines.end(), [&](const auto &l) { return l.text == text; }));
}

// A fresh process, so that this set-up is the first.
TEST(BasicMixingAlignSetupDeathTest, SetUpLogsTheInstructionSetThenReadyOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int before = BasicMixingAlign::is_ready() ? 1 : 0;
        int order_ok = 0;
        int sse_lines = 0;
        int ready_lines = 0;
        int info_flag = 1;
        {
          kiv::test::LogCapture cap;
          BasicMixingAlign::setup();
          BasicMixingAlign::setup();
          sse_lines = count_lines(cap, "setup_internal(): Using SSE instruction set for aligned data.");
          ready_lines = count_lines(cap, "setup_internal(): Mixing routines ready to use for aligned data.");
          const auto lines = cap.lines();
          int sse_pos = -1;
          int ready_pos = -1;
          for (int i = 0; i < int(lines.size()); ++i) {
            if (lines[i].text == "setup_internal(): Using SSE instruction set for aligned data.") {
              sse_pos = i;
              info_flag &= lines[i].level == kiv::odbg::Debugger::Level_INFO ? 1 : 0;
            } else if (lines[i].text == "setup_internal(): Mixing routines ready to use for aligned data.") {
              ready_pos = i;
              info_flag &= lines[i].level == kiv::odbg::Debugger::Level_INFO ? 1 : 0;
            }
          }
          order_ok = (sse_pos >= 0 && sse_pos < ready_pos) ? 1 : 0;
        }
        const int after = BasicMixingAlign::is_ready() ? 1 : 0;
        std::fprintf(stderr, "before=%d after=%d sse=%d done=%d order=%d info=%d\n", before, after, sse_lines,
                     ready_lines, order_ok, info_flag);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "before=0 after=1 sse=1 done=1 order=1 info=1");
}

} // namespace
