#include "kiv/util/BinaryStreamOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::util::BinaryStreamOutput;
using kiv::util::BinaryStreamOutputBase;
using Bytes = std::vector<std::uint8_t>;

Bytes written(const std::function<void(BinaryStreamOutputBase &)> &fn) {
  Bytes v;
  BinaryStreamOutput out(v);
  fn(out);
  return v;
}

Bytes pointer_bytes(const void *p) {
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
  Bytes b;
  for (int i = 7; i >= 0; --i) {
    b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return b;
}

TEST(BinaryStreamOutput, WritesValuesMostSignificantByteFirst) {
  static int x = 0;
  struct Case {
    const char *name;
    std::function<void(BinaryStreamOutputBase &)> fn;
    Bytes bytes;
  };
  const Case cases[] = {
      {"uint8", [](auto &o) { o.write(std::uint8_t{0xFE}); }, {0xFE}},
      {"int8", [](auto &o) { o.write(std::int8_t{-2}); }, {0xFE}},
      {"uint16", [](auto &o) { o.write(std::uint16_t{0x0102}); }, {1, 2}},
      {"int16", [](auto &o) { o.write(std::int16_t{-2}); }, {0xFF, 0xFE}},
      {"uint32 258", [](auto &o) { o.write(std::uint32_t{258}); }, {0, 0, 1, 2}},
      {"int32", [](auto &o) { o.write(std::int32_t{-2}); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"uint64", [](auto &o) { o.write(std::uint64_t{0x0102030405060708}); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"int64 -2", [](auto &o) { o.write(std::int64_t{-2}); }, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
      {"float 1.0", [](auto &o) { o.write(1.0F); }, {0x3F, 0x80, 0, 0}},
      {"double 1.0", [](auto &o) { o.write(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"bool", [](auto &o) { o.write(true), o.write(false); }, {1, 0}},
      {"string abc", [](auto &o) { o.write(std::string("abc")); }, {0, 0, 0, 3, 'a', 'b', 'c'}},
      {"empty string", [](auto &o) { o.write(std::string()); }, {0, 0, 0, 0}},
      {"string with zero", [](auto &o) { o.write(std::string("a\0b", 3)); }, {0, 0, 0, 3, 'a', 0, 'b'}},
      {"null pointer", [](auto &o) { o.write(static_cast<const void *>(nullptr)); }, Bytes(8, 0)},
      {"pointer", [](auto &o) { o.write(static_cast<void *>(&x)); }, pointer_bytes(&x)},
      {"raw bytes", [](auto &o) { const std::uint8_t r[] = {9, 8}; o.write(r, 2); }, {9, 8}},
      {"no raw bytes", [](auto &o) { o.write(nullptr, 0); }, {}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(written(c.fn), c.bytes) << c.name;
  }
}

TEST(BinaryStreamOutput, AppendsToWhatTheVectorHolds) {
  Bytes v = {0xAA};
  BinaryStreamOutput out(v);
  EXPECT_EQ(out.size(), 1U);
  out.write(std::uint16_t{0x0102});
  EXPECT_EQ(v, (Bytes{0xAA, 1, 2}));
  EXPECT_EQ(out.size(), 3U);
  EXPECT_EQ(out.data(), v.data());
  out.clear();
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(out.data(), nullptr);
}

TEST(BinaryStreamOutput, WriteFrontInsertsBeforeEverything) {
  Bytes v;
  BinaryStreamOutput out(v);
  const std::uint8_t body[] = {1, 2};
  const std::uint8_t head[] = {0xAA, 0xBB};
  out.write(body, 2);
  out.write_front(head, 2);
  EXPECT_EQ(v, (Bytes{0xAA, 0xBB, 1, 2}));
  out.write_front(nullptr, 0);
  EXPECT_EQ(v.size(), 4U);
}

TEST(BinaryStreamOutput, OverwriteReplacesOrGrowsTheContent) {
  struct Case {
    const char *name;
    std::function<void(BinaryStreamOutputBase &)> fn;
    Bytes bytes;
  };
  const Case cases[] = {
      {"uint32 at 2 grows to 6", [](auto &o) { o.overwrite(std::uint32_t{0x01020304}, 2); }, {0xA0, 0xA1, 1, 2, 3, 4}},
      {"uint16 inside", [](auto &o) { o.overwrite(std::uint16_t{0x0102}, 1); }, {0xA0, 1, 2, 0xA3}},
      {"uint8 at end", [](auto &o) { o.overwrite(std::uint8_t{7}, 4); }, {0xA0, 0xA1, 0xA2, 0xA3, 7}},
      {"int8", [](auto &o) { o.overwrite(std::int8_t{-1}, 0); }, {0xFF, 0xA1, 0xA2, 0xA3}},
      {"int16", [](auto &o) { o.overwrite(std::int16_t{-2}, 0); }, {0xFF, 0xFE, 0xA2, 0xA3}},
      {"int32", [](auto &o) { o.overwrite(std::int32_t{-2}, 0); }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"uint64 halves", [](auto &o) { o.overwrite(std::uint64_t{0x0102030405060708}, 0); }, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"int64", [](auto &o) { o.overwrite(std::int64_t{-2}, 1); }, {0xA0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
      {"float", [](auto &o) { o.overwrite(1.0F, 0); }, {0x3F, 0x80, 0, 0}},
      {"double", [](auto &o) { o.overwrite(1.0, 0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"bool", [](auto &o) { o.overwrite(true, 3); }, {0xA0, 0xA1, 0xA2, 1}},
      {"null pointer", [](auto &o) { o.overwrite(static_cast<void *>(nullptr), 0); }, Bytes(8, 0)},
      {"const pointer", [](auto &o) { o.overwrite(static_cast<const void *>(nullptr), 0); }, Bytes(8, 0)},
      {"string count then bytes", [](auto &o) { o.overwrite(std::string("ab"), 1); }, {0xA0, 0, 0, 0, 2, 'a', 'b'}},
      {"empty string", [](auto &o) { o.overwrite(std::string(), 0); }, {0, 0, 0, 0}},
      {"raw", [](auto &o) { const std::uint8_t r[] = {9, 8}; o.overwrite(r, 2, 3); }, {0xA0, 0xA1, 0xA2, 9, 8}},
      {"past the end fills with zeros", [](auto &o) { o.overwrite(std::uint8_t{7}, 6); }, {0xA0, 0xA1, 0xA2, 0xA3, 0, 0, 7}},
  };
  for (const auto &c : cases) {
    Bytes v = {0xA0, 0xA1, 0xA2, 0xA3};
    BinaryStreamOutput out(v);
    c.fn(out);
    EXPECT_EQ(v, c.bytes) << c.name;
  }
}

TEST(BinaryStreamOutput, OverwriteEndingBeyondThirtyTwoBitsRaisesAndWritesNothing) {
  constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  const std::function<void(BinaryStreamOutputBase &)> cases[] = {
      [](auto &o) { o.overwrite(std::uint32_t{1}, max - 2); },
      [](auto &o) { o.overwrite(std::uint64_t{1}, max - 4); },
      [](auto &o) { o.overwrite(std::uint8_t{1}, max); },
      [](auto &o) { o.overwrite(std::string("abc"), max - 6); },
      [](auto &o) { const std::uint8_t r[] = {1, 2}; o.overwrite(r, 2, max); },
  };
  for (const auto &fn : cases) {
    Bytes v = {1, 2};
    BinaryStreamOutput out(v);
    try {
      fn(out);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::util::BinaryStreamOutputBase::overwrite(): Position out of range.");
    }
    EXPECT_EQ(v, (Bytes{1, 2}));
  }
}

struct Tag {
  std::uint8_t id = 0;
  void write(BinaryStreamOutputBase &out) const {
    out.write(std::uint8_t{0x54});
    out.write(id);
  }
};

TEST(BinaryStreamOutput, GenericWritesCoverObjectsPairsAndRanges) {
  const Bytes raw = {5, 6, 7};
  const std::map<std::uint8_t, std::string> map = {{1, "a"}, {2, ""}};
  const std::vector<Tag> tags = {{1}, {2}};
  const std::vector<bool> flags = {true, false};
  const std::vector<std::uint16_t> none;
  const Bytes v = written([&](BinaryStreamOutputBase &o) {
    o.write(Tag{9});
    o.write(std::make_pair(std::uint8_t{1}, std::int16_t{-1}));
    o.write(raw.begin(), raw.end());
    o.write(map.begin(), map.end());
    o.write(tags.begin(), tags.end());
    o.write(flags.begin(), flags.end());
    o.write(none.begin(), none.end());
  });
  const Bytes expected = {
      0x54, 9,                                  // object
      1, 0xFF, 0xFF,                            // pair
      0, 0, 0, 3, 5, 6, 7,                      // byte range, one byte each
      0, 0, 0, 2, 1, 0, 0, 0, 1, 'a', 2, 0, 0, 0, 0, // map entries in order
      0, 0, 0, 2, 0x54, 1, 0x54, 2,             // objects
      0, 0, 0, 2, 1, 0,                         // bools
      0, 0, 0, 0,                               // empty range
  };
  EXPECT_EQ(v, expected);
}

} // namespace
