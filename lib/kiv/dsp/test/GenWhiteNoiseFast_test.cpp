#include "kiv/dsp/GenWhiteNoiseFast.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using kiv::dsp::GenWhiteNoiseFast;

constexpr uint32_t LEVEL_1E_18 = 0x219392EFu;

std::vector<float> gen_block(GenWhiteNoiseFast &gen, long count) {
  std::vector<float> block(static_cast<size_t>(count), 0.0f);
  gen.process_block(block.data(), count);
  return block;
}

bool same_bits(const std::vector<float> &a, const std::vector<float> &b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) {
      return false;
    }
  }
  return true;
}

TEST(GenWhiteNoiseFast, EveryGeneratorRepeatsTheSequenceFromItsStart) {
  GenWhiteNoiseFast gen_a;
  GenWhiteNoiseFast gen_b;
  const std::vector<float> first = gen_block(gen_a, 300);
  EXPECT_TRUE(same_bits(first, gen_block(gen_b, 300)));
  EXPECT_FALSE(same_bits(first, gen_block(gen_a, 300)));
  gen_a.clear_buffers();
  EXPECT_TRUE(same_bits(first, gen_block(gen_a, 300)));
}

TEST(GenWhiteNoiseFast, SamplesFollowTheStateMaskAndFixedBits) {
  GenWhiteNoiseFast gen;
  // Default: fixed bits of 0.5, sign and top mantissa bits random.
  uint32_t state = 1;
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(gen.gen_flt_val_as_int(), (state & 0x807F0000u) | 0x3F000000u);
    EXPECT_EQ(gen.gen_flt_val_as_int(), gen.gen_flt_val_as_int()) << "peeking does not advance";
    EXPECT_EQ(std::bit_cast<uint32_t>(gen.process_sample()), (state & 0x807F0000u) | 0x3F000000u);
    state = state * 1664525u + 1013904223u;
  }
  EXPECT_EQ(gen.get_max_level(), std::bit_cast<float>(0x3F7F0000u));
}

TEST(GenWhiteNoiseFast, PolaritySelectsTheSignAndLevelTheRange) {
  struct Case {
    int polarity;
    bool pos_expected;
    bool neg_expected;
  };
  const Case cases[] = {{1, true, false}, {2, false, true}, {0, true, true}, {3, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.polarity);
    GenWhiteNoiseFast gen;
    gen.set_rough_level(LEVEL_1E_18, c.polarity);
    // Negative-only noise reports a negative level.
    const float max_level = std::fabs(gen.get_max_level());
    EXPECT_EQ(std::bit_cast<uint32_t>(max_level), 0x21FF0000u);
    bool pos_seen = false;
    bool neg_seen = false;
    for (float v : gen_block(gen, 1000)) {
      pos_seen |= v > 0;
      neg_seen |= v < 0;
      EXPECT_GE(std::fabs(v), std::ldexp(1.0f, -60));
      EXPECT_LE(std::fabs(v), max_level);
      EXPECT_LT(std::fabs(v), std::ldexp(1.0f, -59));
    }
    EXPECT_EQ(pos_seen, c.pos_expected);
    EXPECT_EQ(neg_seen, c.neg_expected);
  }
}

TEST(GenWhiteNoiseFast, FirstSampleAtTheClearerLevelIsThePowerOfTwo) {
  GenWhiteNoiseFast gen;
  gen.set_rough_level(LEVEL_1E_18, 1);
  EXPECT_EQ(std::bit_cast<uint32_t>(gen.process_sample()), 0x21800000u);
}

TEST(GenWhiteNoiseFast, AddingPutsTheSameSequenceOnTopOfTheBuffer) {
  GenWhiteNoiseFast gen_add;
  GenWhiteNoiseFast gen_ref;
  gen_add.set_rough_level(std::bit_cast<uint32_t>(0.25f), 0);
  gen_ref.set_rough_level(std::bit_cast<uint32_t>(0.25f), 0);
  std::vector<float> buf(50, 1.0f);
  gen_add.process_block_add(buf.data(), 50);
  const std::vector<float> noise = gen_block(gen_ref, 50);
  for (size_t i = 0; i < buf.size(); ++i) {
    EXPECT_EQ(buf[i], 1.0f + noise[i]);
  }
}

TEST(GenWhiteNoiseFast, ACountBelowOneWritesNothing) {
  GenWhiteNoiseFast gen;
  std::vector<float> buf(4, 9.0f);
  gen.process_block(buf.data(), 0);
  gen.process_block_add(buf.data(), -1);
  EXPECT_EQ(buf, std::vector<float>(4, 9.0f));
  GenWhiteNoiseFast fresh;
  EXPECT_EQ(gen.gen_flt_val_as_int(), fresh.gen_flt_val_as_int());
}

} // namespace
