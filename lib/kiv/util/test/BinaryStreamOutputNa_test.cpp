#include "kiv/util/BinaryStreamOutputNa.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::util::BinaryStreamOutputBase;
using kiv::util::BinaryStreamOutputNa;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t k_guard = 0xEE;

// A 16-byte writer whose buffer is followed by guard bytes that must never change.
struct Fixture {
  std::array<std::uint8_t, 32> mem{};
  BinaryStreamOutputNa out{mem.data(), 16};

  Fixture() { mem.fill(k_guard); }
  Bytes content() const { return Bytes(mem.begin(), mem.begin() + out.size()); }
  bool guard_intact() const {
    for (std::size_t i = 16; i < mem.size(); ++i) {
      if (mem[i] != k_guard) {
        return false;
      }
    }
    return true;
  }
};

// The text of the error that fn raises, or "".
std::string raised_by(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "";
}

TEST(BinaryStreamOutputNa, SixteenBytesHoldAnInt64AndTwoUint32Exactly) {
  Fixture f;
  f.out.write(std::int64_t{-2});
  f.out.write(std::uint32_t{258});
  f.out.write(std::uint32_t{1});
  EXPECT_EQ(f.out.size(), 16U);
  const Bytes full = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 1, 2, 0, 0, 0, 1};
  EXPECT_EQ(f.content(), full);

  kiv::test::LogCapture cap;
  EXPECT_EQ(raised_by([&] { f.out.write(std::uint8_t{1}); }),
            "kiv::util::BinaryStreamOutputNa::do_resize_of(): buffer overflow.");
  EXPECT_EQ(f.content(), full);
  EXPECT_TRUE(f.guard_intact());
  const auto lines = cap.lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_NE(lines[0].text.find("do_resize_of(): buffer overflow."), std::string::npos);
}

TEST(BinaryStreamOutputNa, WriteThatDoesNotFitRaisesAndLeavesTheBufferAlone) {
  constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    const char *name;
    std::uint32_t used; // bytes written before the one that does not fit
    std::function<void(BinaryStreamOutputBase &)> fn;
    const char *error;
  };
  const std::uint8_t five[5] = {1, 2, 3, 4, 5};
  const Case cases[] = {
      {"uint32", 13, [](auto &o) { o.write(std::uint32_t{1}); }, "do_resize_of(): buffer overflow."},
      {"uint8 when full", 16, [](auto &o) { o.write(std::uint8_t{1}); }, "do_resize_of(): buffer overflow."},
      // Both halves or nothing.
      {"int64", 12, [](auto &o) { o.write(std::int64_t{1}); }, "do_resize_of(): buffer overflow."},
      {"double", 12, [](auto &o) { o.write(1.0); }, "do_resize_of(): buffer overflow."},
      {"pointer", 12, [](auto &o) { o.write(static_cast<void *>(nullptr)); }, "do_resize_of(): buffer overflow."},
      {"raw bytes", 12, [&](auto &o) { o.write(five, 5); }, "do_resize_write_bytes(): buffer overflow."},
      {"raw bytes past 32 bits", 12, [&](auto &o) { o.write(five, max); },
       "do_resize_write_bytes(): buffer overflow."},
      {"front bytes", 12, [&](auto &o) { o.write_front(five, 5); }, "do_write_front_bytes(): buffer overflow."},
      {"front bytes past 32 bits", 12, [&](auto &o) { o.write_front(five, max); },
       "do_write_front_bytes(): buffer overflow."},
      {"overwrite ending past the capacity", 12, [](auto &o) { o.overwrite(std::uint32_t{1}, 14); },
       "do_resize_max_of(): buffer overflow."},
      {"overwrite far past the end", 12, [](auto &o) { o.overwrite(std::uint8_t{1}, 1000); },
       "do_resize_max_of(): buffer overflow."},
      {"overwrite near the 32-bit end", 12, [](auto &o) { o.overwrite(std::uint32_t{1}, max - 4); },
       "do_resize_max_of(): buffer overflow."},
      {"overwrite of a string", 12, [](auto &o) { o.overwrite(std::string("abcdef"), 8); },
       "do_resize_max_of(): buffer overflow."},
      {"overwrite of an int64", 12, [](auto &o) { o.overwrite(std::int64_t{-1}, 10); },
       "do_resize_max_of(): buffer overflow."},
      {"overwrite of raw bytes", 12, [&](auto &o) { o.overwrite(five, 5, 12); },
       "do_resize_max_of(): buffer overflow."},
  };
  for (const auto &c : cases) {
    Fixture f;
    const std::uint8_t head[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    f.out.write(head, c.used);
    const Bytes before = f.content();
    kiv::test::LogCapture cap;
    EXPECT_EQ(raised_by([&] { c.fn(f.out); }), std::string("kiv::util::BinaryStreamOutputNa::") + c.error) << c.name;
    EXPECT_TRUE(cap.contains(c.error)) << c.name;
    EXPECT_EQ(f.content(), before) << c.name;
    EXPECT_TRUE(f.guard_intact()) << c.name;
  }
}

TEST(BinaryStreamOutputNa, OverwriteEndingBeyondThirtyTwoBitsNeverWraps) {
  constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  Fixture f;
  f.out.write(std::uint32_t{7});
  EXPECT_EQ(raised_by([&] { f.out.overwrite(std::uint64_t{1}, max - 3); }),
            "kiv::util::BinaryStreamOutputBase::overwrite(): Position out of range.");
  EXPECT_EQ(f.out.size(), 4U);
  EXPECT_TRUE(f.guard_intact());
}

TEST(BinaryStreamOutputNa, StringBytesThatDoNotFitRaiseFromTheByteWrite) {
  Fixture f;
  f.out.write(std::uint64_t{0});
  EXPECT_EQ(raised_by([&] { f.out.write(std::string("abcde")); }),
            "kiv::util::BinaryStreamOutputNa::do_resize_write_bytes(): buffer overflow.");
  EXPECT_TRUE(f.guard_intact());
}

TEST(BinaryStreamOutputNa, OverwritePastTheContentGrowsWithZeros) {
  Fixture f;
  f.out.write(std::uint8_t{0xAB});
  f.out.overwrite(std::uint16_t{0x0102}, 4);
  EXPECT_EQ(f.content(), (Bytes{0xAB, 0, 0, 0, 1, 2}));
  f.out.overwrite(std::uint64_t{0x0102030405060708}, 8);
  EXPECT_EQ(f.out.size(), 16U);
  f.out.overwrite(std::uint8_t{9}, 0);
  EXPECT_EQ(f.out.size(), 16U);
  EXPECT_EQ(f.content(), (Bytes{9, 0, 0, 0, 1, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(f.guard_intact());
}

TEST(BinaryStreamOutputNa, WriteFrontMovesTheContentBack) {
  Fixture f;
  const std::uint8_t body[] = {1, 2};
  const std::uint8_t head[] = {0xAA, 0xBB};
  f.out.write(body, 2);
  f.out.write_front(head, 2);
  EXPECT_EQ(f.content(), (Bytes{0xAA, 0xBB, 1, 2}));
  f.out.write(std::string("abcdefgh"));
  EXPECT_EQ(f.out.size(), 16U);
  f.out.write_front(nullptr, 0);
  EXPECT_EQ(f.out.size(), 16U);
}

TEST(BinaryStreamOutputNa, ClearEmptiesWithoutChangingTheCapacity) {
  Fixture f;
  EXPECT_TRUE(f.out.empty());
  EXPECT_EQ(f.out.data(), nullptr);
  f.out.write(std::uint64_t{1});
  f.out.write(std::uint64_t{2});
  EXPECT_EQ(f.out.data(), f.mem.data());
  f.out.clear();
  EXPECT_TRUE(f.out.empty());
  EXPECT_EQ(f.out.data(), nullptr);
  f.out.write(std::uint64_t{3});
  f.out.write(std::uint64_t{4});
  EXPECT_EQ(f.out.size(), 16U);
  EXPECT_TRUE(f.guard_intact());
}

TEST(BinaryStreamOutputNa, ZeroCapacityAcceptsNothing) {
  BinaryStreamOutputNa out(nullptr, 0);
  EXPECT_EQ(raised_by([&] { out.write(true); }), "kiv::util::BinaryStreamOutputNa::do_resize_of(): buffer overflow.");
  out.write(nullptr, 0);
  EXPECT_TRUE(out.empty());
}

} // namespace
