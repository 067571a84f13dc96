#include "kiv/dsp/Biquad.h"
#include "kiv/dsp/BiquadPackSse.h"
#include "kiv/mem/AllocAlign.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Pack = kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;
using AlignedPack = kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpAlign, kiv::dsp::Vect128MemOpAlign>;
using kiv::dsp::Biquad;

// Stable sections that differ per stage and channel.
void coefs(int stage, int chn, float b[3], float a[3], float shift = 0) {
  const float r = 0.5f + 0.1f * float(stage) + 0.03f * float(chn) + shift;
  const float c = std::cos(0.3f + 0.2f * float(stage) + 0.05f * float(chn));
  b[0] = 0.3f + 0.05f * float(chn);
  b[1] = -0.2f + 0.1f * float(stage);
  b[2] = 0.1f;
  a[0] = 1;
  a[1] = -2 * r * c;
  a[2] = r * r;
}

struct Signal {
  std::vector<std::vector<float>> src;
  std::vector<std::vector<float>> dst;
  std::vector<const float *> src_ptr;
  std::vector<float *> dst_ptr;
  Signal(int nbr_chn, long len) : src(std::size_t(nbr_chn)), dst(std::size_t(nbr_chn)) {
    uint32_t s = 7;
    for (int chn = 0; chn < nbr_chn; ++chn) {
      // One float off the boundary: the unaligned pack takes any buffer.
      src[std::size_t(chn)].resize(std::size_t(len) + 1);
      dst[std::size_t(chn)].resize(std::size_t(len) + 1);
      for (auto &x : src[std::size_t(chn)]) {
        s = s * 1103515245u + 12345u;
        x = float(int32_t(s) >> 8) / float(1 << 23);
      }
      src_ptr.push_back(src[std::size_t(chn)].data() + 1);
      dst_ptr.push_back(dst[std::size_t(chn)].data() + 1);
    }
  }
};

// Every channel through its stages one after another, in scalar biquads.
struct Reference {
  std::vector<std::vector<Biquad>> biq;
  Reference(int nbr_stages, int nbr_chn)
      : biq(std::size_t(nbr_chn), std::vector<Biquad>(std::size_t(nbr_stages))) {}
  void set(int stage, int chn, const float b[3], const float a[3]) {
    biq[std::size_t(chn)][std::size_t(stage)].set_z_eq(b, a);
  }
  std::vector<float> run(int chn, const float *src, long len) {
    std::vector<float> out(src, src + len);
    for (auto &bq : biq[std::size_t(chn)]) {
      bq.process_block(out.data(), out.data(), len);
    }
    return out;
  }
};

TEST(BiquadPackSse, ArrangesTheSectionsToFillTheLanes) {
  struct Case {
    int stages;
    int chn;
    Pack::ProcConf conf;
    int packs;
  };
  const Case case_arr[] = {
      {2, 2, Pack::ProcConf_2X2, 1},      {3, 2, Pack::ProcConf_SERIAL, 2},   {4, 6, Pack::ProcConf_SERIAL, 6},
      {1, 4, Pack::ProcConf_PARALLEL, 1}, {3, 4, Pack::ProcConf_PARALLEL, 3}, {4, 1, Pack::ProcConf_SERIAL, 1},
      {1, 1, Pack::ProcConf_PARALLEL, 1}, {3, 5, Pack::ProcConf_PARALLEL, 6}, {4, 8, Pack::ProcConf_PARALLEL, 8},
      {2, 1, Pack::ProcConf_SERIAL, 1},   {4, 2, Pack::ProcConf_SERIAL, 2},
  };
  for (const Case &c : case_arr) {
    Pack pack;
    pack.set_config(c.stages, c.chn);
    EXPECT_EQ(c.conf, pack.get_proc_conf()) << c.stages << "x" << c.chn;
    EXPECT_EQ(c.packs, pack.get_nbr_packs()) << c.stages << "x" << c.chn;
  }
}

TEST(BiquadPackSse, EveryArrangementEqualsTheSectionsInSeries) {
  const int stage_arr[] = {1, 2, 3, 4};
  const int chn_arr[] = {1, 2, 3, 4, 5, 6, 8};
  for (int stages : stage_arr) {
    for (int chn : chn_arr) {
      Pack pack;
      pack.set_buf_len(100); // several pieces per block
      pack.set_config(stages, chn);
      Reference ref(stages, chn);
      for (int s = 0; s < stages; ++s) {
        for (int k = 0; k < chn; ++k) {
          float b[3];
          float a[3];
          coefs(s, k, b, a);
          pack.set_biquad(s, k, b, a, false);
          ref.set(s, k, b, a);
        }
      }
      const long len = 517;
      Signal sig(chn, len);
      pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 0, 200);
      pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 200, len);
      for (int k = 0; k < chn; ++k) {
        const auto want = ref.run(k, sig.src_ptr[std::size_t(k)], len);
        for (long i = 0; i < len; ++i) {
          ASSERT_NEAR(sig.dst_ptr[std::size_t(k)][i], want[std::size_t(i)], 1e-5)
              << stages << "x" << chn << " chn " << k << " spl " << i;
        }
      }
    }
  }
}

TEST(BiquadPackSse, InPlaceAndAlignedInstancesAgree) {
  AlignedPack aligned;
  Pack unaligned;
  aligned.set_config(3, 5);
  unaligned.set_config(3, 5);
  for (int s = 0; s < 3; ++s) {
    for (int k = 0; k < 5; ++k) {
      float b[3];
      float a[3];
      coefs(s, k, b, a);
      aligned.set_biquad(s, k, b, a, false);
      unaligned.set_biquad(s, k, b, a, false);
    }
  }
  // Aligned buffers for the aligned pack, processed in place.
  std::vector<float, kiv::mem::AllocAlign<float, 16>> block(5 * 256);
  std::vector<float *> ptr;
  Signal sig(5, 256);
  for (int k = 0; k < 5; ++k) {
    ptr.push_back(block.data() + k * 256);
    std::copy(sig.src_ptr[std::size_t(k)], sig.src_ptr[std::size_t(k)] + 256, ptr.back());
  }
  aligned.process_block(ptr.data(), ptr.data(), 0, 256);
  unaligned.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 0, 256);
  for (int k = 0; k < 5; ++k) {
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(ptr[std::size_t(k)][i], sig.dst_ptr[std::size_t(k)][i]) << k << " " << i;
    }
  }
}

TEST(BiquadPackSse, ZeroStagesCopies) {
  Pack pack;
  pack.set_config(0, 3);
  Signal sig(3, 100);
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 10, 100);
  for (int k = 0; k < 3; ++k) {
    for (int i = 10; i < 100; ++i) {
      ASSERT_EQ(sig.dst_ptr[std::size_t(k)][i], sig.src_ptr[std::size_t(k)][i]);
    }
    EXPECT_EQ(sig.dst_ptr[std::size_t(k)][5], 0.0f);
  }
}

TEST(BiquadPackSse, DroppingAStageKeepsTheOthersExactly) {
  Pack pack;
  pack.set_config(3, 2);
  Reference ref(2, 2);
  for (int s = 0; s < 3; ++s) {
    for (int k = 0; k < 2; ++k) {
      float b[3];
      float a[3];
      coefs(s, k, b, a);
      pack.set_biquad(s, k, b, a, false);
      if (s < 2) {
        ref.set(s, k, b, a);
      }
    }
  }
  Signal sig(2, 600);
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 0, 300);
  std::vector<std::vector<float>> want(2);
  for (int k = 0; k < 2; ++k) {
    want[std::size_t(k)] = ref.run(k, sig.src_ptr[std::size_t(k)], 300);
  }
  // A glide under way on stage 0 ends at its target.
  float b_new[3];
  float a_new[3];
  coefs(0, 0, b_new, a_new, 0.2f);
  pack.set_biquad(0, 0, b_new, a_new, true);
  pack.adapt_config(2, 2);
  EXPECT_EQ(Pack::ProcConf_2X2, pack.get_proc_conf());
  float b[3];
  float a[3];
  pack.get_biquad(0, 0, b, a);
  EXPECT_EQ(b_new[0], b[0]);
  EXPECT_EQ(a_new[1], a[1]);
  EXPECT_EQ(a_new[2], a[2]);
  ref.set(0, 0, b_new, a_new);
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 300, 600);
  for (int k = 0; k < 2; ++k) {
    std::vector<float> tail(sig.src_ptr[std::size_t(k)] + 300, sig.src_ptr[std::size_t(k)] + 600);
    const auto out = ref.run(k, tail.data(), 300);
    for (int i = 0; i < 300; ++i) {
      ASSERT_NEAR(sig.dst_ptr[std::size_t(k)][300 + i], out[std::size_t(i)], 1e-6) << k << " " << i;
    }
  }
}

TEST(BiquadPackSse, GrowingTheChannelsKeepsTheFirstOnes) {
  Pack pack;
  pack.reserve(4, 3);
  pack.set_config(2, 2);
  float b[3];
  float a[3];
  coefs(1, 1, b, a);
  pack.set_biquad(1, 1, b, a, false);
  Signal sig(3, 64);
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 0, 64);
  float mem_b[3];
  float mem_a[3];
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  pack.adapt_config(2, 3);
  EXPECT_EQ(counter.stop(), 0);
  EXPECT_EQ(Pack::ProcConf_PARALLEL, pack.get_proc_conf());
  pack.get_biquad(1, 1, mem_b, mem_a);
  EXPECT_EQ(b[0], mem_b[0]);
  EXPECT_EQ(a[2], mem_a[2]);
  pack.get_biquad(1, 2, mem_b, mem_a);
  EXPECT_EQ(1.0f, mem_b[0]);
  EXPECT_EQ(0.0f, mem_a[1]);
}

TEST(BiquadPackSse, AChangeDuringAGlideWaitsAndAThirdReplacesIt) {
  Pack pack;
  pack.set_ramp_time(16);
  pack.set_config(1, 1);
  float b1[3], a1[3], b2[3], a2[3], b3[3], a3[3];
  coefs(0, 0, b1, a1, 0.0f);
  coefs(0, 0, b2, a2, 0.1f);
  coefs(0, 0, b3, a3, 0.2f);
  Signal sig(1, 64);
  pack.set_biquad(0, 0, b1, a1, true);
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 0, 4);
  pack.set_biquad(0, 0, b2, a2, true);
  pack.set_biquad(0, 0, b3, a3, true);
  float b[3];
  float a[3];
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 4, 16);
  pack.get_biquad(0, 0, b, a);
  EXPECT_NEAR(b[0], b1[0], 1e-6);
  EXPECT_NEAR(a[1], a1[1], 1e-6);
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 16, 32);
  pack.get_biquad(0, 0, b, a);
  EXPECT_EQ(b[0], b3[0]);
  EXPECT_EQ(a[1], a3[1]);
  EXPECT_EQ(a[2], a3[2]);
}

TEST(BiquadPackSse, AGlideMovesLinearlyAndClearingEndsItAtItsTarget) {
  Pack pack;
  pack.set_ramp_time(10);
  pack.set_config(1, 1);
  float b0[3] = {0, 0, 0};
  float a0[3] = {1, 0, 0};
  pack.set_biquad(0, 0, b0, a0, false);
  const float b1[3] = {1, 0, 0};
  pack.set_biquad(0, 0, b1, a0, true);
  // Ones through a gain gliding from 0 to 1 over 10 samples.
  std::vector<float> ones(20, 1.0f);
  std::vector<float> out(20);
  const float *src = ones.data();
  float *dst = out.data();
  pack.process_block(&dst, &src, 0, 20);
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(out[std::size_t(i)], 0.1 * i, 1e-6) << i;
  }
  EXPECT_EQ(out[15], 1.0f);
  const float b2[3] = {0.5f, 0, 0};
  pack.set_biquad(0, 0, b2, a0, true);
  pack.clear_buffers();
  float b[3];
  float a[3];
  pack.get_biquad(0, 0, b, a);
  EXPECT_EQ(b[0], 0.5f);
}

TEST(BiquadPackSse, ProcessingAllocatesNothing) {
  Pack pack;
  pack.set_config(4, 8);
  Signal sig(8, 512);
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < 8; ++k) {
      float b[3];
      float a[3];
      coefs(s, k, b, a);
      pack.set_biquad(s, k, b, a, true);
    }
  }
  pack.process_block(sig.dst_ptr.data(), sig.src_ptr.data(), 0, 512);
  pack.clear_buffers();
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
