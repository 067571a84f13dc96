#include "kiv/vorl/object/SeedGenerator.h"

#include <gtest/gtest.h>

namespace kiv::vorl {
namespace {

constexpr std::int64_t P48 = std::int64_t{1} << 48;

TEST(SeedGenerator, SeedsCarryUserAndThreadAndCountFromOne) {
  struct Case {
    int user_id;
    int thread_id;
    std::int64_t seed;
  };
  const Case cases[] = {
      {0, 0, 1},
      {1, 0, 8 * P48 + 1},
      {2, 1, 17 * P48 + 1},
      {3, 1, 25 * P48 + 1},
      {4095, 7, 32767 * P48 + 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.user_id);
    const std::int64_t seed = SeedGenerator::get(c.user_id, c.thread_id);
    EXPECT_EQ(seed, c.seed);
    EXPECT_EQ(SeedGenerator::to_user_id(seed), c.user_id);
    EXPECT_EQ(SeedGenerator::to_thread_id(seed), c.thread_id);
    EXPECT_EQ(SeedGenerator::to_user_id(-seed), c.user_id);
    EXPECT_EQ(SeedGenerator::to_thread_id(-seed), c.thread_id);
    EXPECT_EQ(SeedGenerator::to_per_user_per_thread_obj_id(seed), 1);
  }
}

TEST(SeedGenerator, LargestSeedKeepsTheSignBitClear) { EXPECT_GT(SeedGenerator::get(4095, 7), 0); }

TEST(SeedGenerator, CounterIsTheLow48Bits) {
  EXPECT_EQ(SeedGenerator::to_per_user_per_thread_obj_id(SeedGenerator::get(5, 2) + 41), 42);
}

} // namespace
} // namespace kiv::vorl
