// Records of reversed byte order: the bytes in memory are big-endian.

#include "kiv/archi/Float64Rev.h"
#include "kiv/archi/UInt32Rev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

TEST(ByteRev, AnUnsignedIntegerIsStoredMostSignificantByteFirst) {
  const kiv::archi::UInt32Rev v(0x01020304u);
  std::uint8_t bytes[4];
  std::memcpy(bytes, &v, 4);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[3], 0x04);
  EXPECT_EQ(static_cast<std::uint32_t>(v), 0x01020304u);
}

TEST(ByteRev, ADoubleIsStoredMostSignificantByteFirstWithItsBits) {
  const kiv::archi::Float64Rev half(0.5);
  std::uint8_t bytes[8];
  std::memcpy(bytes, &half, 8);
  const std::uint8_t expected[8] = {0x3F, 0xE0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  EXPECT_EQ(static_cast<double>(half), 0.5);
  EXPECT_TRUE(std::signbit(static_cast<double>(kiv::archi::Float64Rev(-0.0))));
  EXPECT_EQ(static_cast<double>(kiv::archi::Float64Rev(0x3FE00000u, 0u)), 0.5);
}

} // namespace
