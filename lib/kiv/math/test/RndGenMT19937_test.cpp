#include "kiv/math/RndGenMT19937.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using kiv::math::RndGenMT19937;

// Compares count outputs with the standard library's generator.
void expect_same_as_std(RndGenMT19937 &gen, std::mt19937 &ref, int count) {
  for (int i = 0; i < count; ++i) {
    const uint32_t want = static_cast<uint32_t>(ref());
    const uint32_t got = gen.gen_int32();
    ASSERT_EQ(got, want) << "output " << i;
  }
}

TEST(RndGenMT19937, UnseededMatchesDefaultStdGenerator) {
  RndGenMT19937 gen;
  std::mt19937 ref;
  expect_same_as_std(gen, ref, 5000);
}

TEST(RndGenMT19937, TenThousandthOutputOfDefaultSeedIsTheKnownValue) {
  RndGenMT19937 gen;
  uint32_t last = 0;
  for (int i = 0; i < 10000; ++i) {
    last = gen.gen_int32();
  }
  EXPECT_EQ(last, 4123659995u);
}

TEST(RndGenMT19937, SeededMatchesStdGeneratorForManySeeds) {
  const unsigned long seeds[] = {5489ul, 0ul, 1ul, 42ul, 19650218ul, 0x7FFFFFFFul, 0x80000000ul, 0xFFFFFFFFul};
  for (unsigned long seed : seeds) {
    SCOPED_TRACE(seed);
    RndGenMT19937 gen;
    gen.init(seed);
    std::mt19937 ref(static_cast<std::mt19937::result_type>(seed));
    // Past two state refills.
    expect_same_as_std(gen, ref, 2 * RndGenMT19937::N + 5);
  }
}

TEST(RndGenMT19937, SeedUsesLow32Bits) {
  RndGenMT19937 wide;
  wide.init(0x123456789ABCDEFul);
  std::mt19937 ref(0x89ABCDEFu);
  expect_same_as_std(wide, ref, 700);
}

TEST(RndGenMT19937, ReseedingRestartsTheSequence) {
  RndGenMT19937 gen;
  for (int i = 0; i < 1000; ++i) {
    gen.gen_int32();
  }
  gen.init(5489ul);
  std::mt19937 ref;
  expect_same_as_std(gen, ref, 1300);
}

TEST(RndGenMT19937, ArraySeedGivesTheReferenceOutputs) {
  const unsigned long keys[] = {0x123, 0x234, 0x345, 0x456};
  RndGenMT19937 gen;
  gen.init(keys, 4);
  EXPECT_EQ(gen.gen_int32(), 1067595299u);
  EXPECT_EQ(gen.gen_int32(), 955945823u);
  EXPECT_EQ(gen.gen_int32(), 477289528u);
}

TEST(RndGenMT19937, ArraySeedUsesLow32BitsOfEachKey) {
  const unsigned long narrow[] = {0x123, 0x234, 0x345, 0x456};
  const unsigned long wide[] = {0xF00000123ul, 0x100000234ul, 0x345, 0xABC00000456ul};
  RndGenMT19937 a;
  RndGenMT19937 b;
  a.init(narrow, 4);
  b.init(wide, 4);
  for (int i = 0; i < 700; ++i) {
    ASSERT_EQ(a.gen_int32(), b.gen_int32());
  }
}

TEST(RndGenMT19937, ArraySeedLongerThanStateUsesEveryKey) {
  // More keys than state words: the first loop runs over the keys.
  std::vector<unsigned long> keys(1000);
  for (size_t i = 0; i < keys.size(); ++i) {
    keys[i] = i * 2654435761ul;
  }
  RndGenMT19937 a;
  a.init(keys.data(), static_cast<int>(keys.size()));
  keys.back() ^= 1;
  RndGenMT19937 b;
  b.init(keys.data(), static_cast<int>(keys.size()));
  bool differ = false;
  for (int i = 0; i < 10; ++i) {
    differ = differ || (a.gen_int32() != b.gen_int32());
  }
  EXPECT_TRUE(differ);
}

TEST(RndGenMT19937, EmptyKeyListSeedsLikeSingleZeroKeyWithoutReading) {
  const unsigned long zero[] = {0};
  RndGenMT19937 ref;
  ref.init(zero, 1);
  const uint32_t first = ref.gen_int32();
  const uint32_t second = ref.gen_int32();

  const unsigned long unused[] = {99};
  struct Case {
    const unsigned long *keys;
    int count;
  };
  const Case cases[] = {{nullptr, 0}, {nullptr, 5}, {unused, 0}, {unused, -3}};
  for (const Case &c : cases) {
    RndGenMT19937 gen;
    gen.init(c.keys, c.count);
    EXPECT_EQ(gen.gen_int32(), first);
    EXPECT_EQ(gen.gen_int32(), second);
  }
}

TEST(RndGenMT19937, CopiesContinueIndependently) {
  RndGenMT19937 a;
  a.init(7ul);
  a.gen_int32();
  RndGenMT19937 b = a;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a.gen_int32(), b.gen_int32());
  }
}

} // namespace
