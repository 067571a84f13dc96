#include "kiv/vorl/object/RandomGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace kiv::vorl {
namespace {

TEST(RandomGenerator, IsOneProcessWideInstance) {
  EXPECT_EQ(&RandomGenerator::use_instance(), &RandomGenerator::use_instance());
}

TEST(RandomGenerator, FillWritesExactlyTheAskedBytes) {
  auto &gen = RandomGenerator::use_instance();
  std::array<std::uint8_t, 8> buf{};
  buf.fill(0xEE);
  gen.get(buf.data() + 2, 0);
  for (std::uint8_t b : buf) {
    EXPECT_EQ(b, 0xEE);
  }
  // 64 fills of 4 bytes: the sentinels around them stay, and the bytes vary.
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 64; ++i) {
    buf.fill(0xEE);
    gen.get(buf.data() + 2, 4);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(buf[1], 0xEE);
    EXPECT_EQ(buf[6], 0xEE);
    EXPECT_EQ(buf[7], 0xEE);
    seen.insert(static_cast<std::uint32_t>(buf[2]) << 24 | static_cast<std::uint32_t>(buf[3]) << 16 |
                static_cast<std::uint32_t>(buf[4]) << 8 | buf[5]);
  }
  EXPECT_GT(seen.size(), 60u);
}

TEST(RandomGenerator, ValuesVary) {
  auto &gen = RandomGenerator::use_instance();
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 100; ++i) {
    seen.insert(gen.get());
  }
  EXPECT_GT(seen.size(), 95u);
}

} // namespace
} // namespace kiv::vorl
