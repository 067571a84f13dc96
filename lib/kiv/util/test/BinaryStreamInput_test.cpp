#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/Err.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kiv::util::BinaryStreamInput;
using kiv::util::Err_EOS;
using Bytes = std::vector<std::uint8_t>;

// Reads one value of type T from bytes and checks the result and the position.
template <class T> void expect_reads(const Bytes &bytes, T expected) {
  BinaryStreamInput in(bytes);
  T val{};
  EXPECT_EQ(in.read(val), 0);
  EXPECT_EQ(val, expected);
  EXPECT_EQ(in.tell(), bytes.size());
  EXPECT_TRUE(in.empty());
}

TEST(BinaryStreamInput, ReadsFixedSizeValuesMostSignificantByteFirst) {
  expect_reads<std::uint8_t>({0xFE}, 0xFE);
  expect_reads<std::int8_t>({0xFE}, -2);
  expect_reads<std::uint16_t>({0x01, 0x02}, 0x0102);
  expect_reads<std::int16_t>({0xFF, 0xFE}, -2);
  expect_reads<std::uint32_t>({0x00, 0x00, 0x01, 0x02}, 258);
  expect_reads<std::int32_t>({0xFF, 0xFF, 0xFF, 0xFE}, -2);
  expect_reads<std::uint64_t>({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0x0102030405060708ULL);
  expect_reads<std::int64_t>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, -2);
  expect_reads<float>({0x3F, 0x80, 0x00, 0x00}, 1.0F);
  expect_reads<double>({0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, 1.0);
  expect_reads<double>({0xC0, 0x00, 0, 0, 0, 0, 0, 0}, -2.0);
  expect_reads<bool>({0x00}, false);
  expect_reads<bool>({0x01}, true);
  expect_reads<bool>({0x02}, true);
  expect_reads<bool>({0xFF}, true);
  expect_reads<std::string>({0, 0, 0, 3, 'a', 'b', 'c'}, "abc");
  expect_reads<std::string>({0, 0, 0, 0}, "");
  int x = 0;
  expect_reads<const void *>({0, 0, 0, 0, 0, 0, 0, 0}, nullptr);
  const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&x));
  Bytes ptr_bytes;
  for (int i = 7; i >= 0; --i) {
    ptr_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  expect_reads<void *>(ptr_bytes, &x);
}

TEST(BinaryStreamInput, NaNPatternSurvivesAFloatRead) {
  const Bytes b = {0x7F, 0xC0, 0x00, 0x01};
  BinaryStreamInput in(b);
  float f = 0;
  ASSERT_EQ(in.read(f), 0);
  EXPECT_TRUE(std::isnan(f));
}

// Err_EOS when the read fails and leaves the sentinel in place, else 1.
template <class T> int short_read(BinaryStreamInput &in, T sentinel) {
  T v = sentinel;
  const int r = in.read(v);
  return r == Err_EOS && v == sentinel ? r : 1;
}

TEST(BinaryStreamInput, ShortReadLeavesVariableAndPositionUnchanged) {
  // One byte is read first, so that the short read starts inside the data.
  struct Case {
    std::size_t total;
    int (*read)(BinaryStreamInput &);
  };
  const Case cases[] = {
      {1, [](BinaryStreamInput &in) { return short_read(in, std::uint8_t{7}); }},
      {1, [](BinaryStreamInput &in) { return short_read(in, std::int8_t{7}); }},
      {2, [](BinaryStreamInput &in) { return short_read(in, std::uint16_t{7}); }},
      {2, [](BinaryStreamInput &in) { return short_read(in, std::int16_t{7}); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, std::uint32_t{7}); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, std::int32_t{7}); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, std::uint64_t{7}); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, std::int64_t{7}); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, 7.0F); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, 7.0); }},
      {1, [](BinaryStreamInput &in) { return short_read(in, true); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, std::string("keep")); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, static_cast<void *>(nullptr)); }},
      {4, [](BinaryStreamInput &in) { return short_read(in, static_cast<const void *>(nullptr)); }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A buffer of exactly the bytes in play, so that an over-read is caught.
    auto buf = std::make_unique<std::uint8_t[]>(cases[i].total);
    BinaryStreamInput in(buf.get(), static_cast<std::uint32_t>(cases[i].total));
    std::uint8_t first = 0;
    ASSERT_EQ(in.read(first), 0);
    EXPECT_EQ(cases[i].read(in), Err_EOS) << "case " << i;
    EXPECT_EQ(in.tell(), 1U) << "case " << i;
  }
}

TEST(BinaryStreamInput, SixtyFourBitReadWithOnlyTheHighHalfMovesPastIt) {
  const Bytes b = {0, 0, 0, 1, 0, 0, 0};
  BinaryStreamInput in(b);
  std::int64_t v = 42;
  EXPECT_EQ(in.read(v), Err_EOS);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(in.tell(), 4U);
}

TEST(BinaryStreamInput, StringWithTooLargeCountFailsAfterTheCount) {
  const Bytes cases[] = {
      {0, 0, 0, 4, 'a', 'b', 'c'},
      {0xFF, 0xFF, 0xFF, 0xFF, 'a'},
      {0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (const auto &b : cases) {
    BinaryStreamInput in(b.data(), static_cast<std::uint32_t>(b.size()));
    std::string s = "keep";
    EXPECT_EQ(in.read(s), Err_EOS);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(in.tell(), 4U);
  }
}

TEST(BinaryStreamInput, ByteRangeIsHandedOutWithoutCopying) {
  const Bytes b = {1, 2, 3, 4, 5};
  BinaryStreamInput in(b);
  const std::uint8_t *p = nullptr;
  ASSERT_EQ(in.read(p, 2), 0);
  EXPECT_EQ(p, b.data());
  EXPECT_EQ(in.data(), b.data() + 2);
  EXPECT_EQ(in.size(), 3U);

  EXPECT_EQ(in.read(p, 4), Err_EOS);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(in.tell(), 2U);

  ASSERT_EQ(in.read(p, 3), 0);
  EXPECT_EQ(p, b.data() + 2);
  EXPECT_TRUE(in.empty());
  ASSERT_EQ(in.read(p, 0), 0);
  EXPECT_EQ(in.read(p, std::numeric_limits<std::uint32_t>::max()), Err_EOS);
}

TEST(BinaryStreamInput, PositioningClampsToTheEnds) {
  struct Case {
    const char *name;
    std::uint32_t start;
    int (*op)(BinaryStreamInput &);
    int result;
    std::uint32_t pos;
  };
  const Case cases[] = {
      {"advance -10 at 4", 4, [](BinaryStreamInput &in) { return in.advance(-10); }, Err_EOS, 0},
      {"advance -4 at 4", 4, [](BinaryStreamInput &in) { return in.advance(-4); }, 0, 0},
      {"advance 0", 4, [](BinaryStreamInput &in) { return in.advance(0); }, 0, 4},
      {"advance 6 at 4", 4, [](BinaryStreamInput &in) { return in.advance(6); }, 0, 10},
      {"advance 7 at 4", 4, [](BinaryStreamInput &in) { return in.advance(7); }, Err_EOS, 10},
      {"advance max", 4,
       [](BinaryStreamInput &in) { return in.advance(std::numeric_limits<std::int32_t>::max()); }, Err_EOS, 10},
      {"advance min", 4,
       [](BinaryStreamInput &in) { return in.advance(std::numeric_limits<std::int32_t>::min()); }, Err_EOS, 0},
      {"seek_end 0", 4, [](BinaryStreamInput &in) { return in.seek_end(0); }, 0, 10},
      {"seek_end 10", 4, [](BinaryStreamInput &in) { return in.seek_end(10); }, 0, 0},
      {"seek_end 3", 4, [](BinaryStreamInput &in) { return in.seek_end(3); }, 0, 7},
      {"seek_end 11", 4, [](BinaryStreamInput &in) { return in.seek_end(11); }, Err_EOS, 0},
      {"seek_end max", 4,
       [](BinaryStreamInput &in) { return in.seek_end(std::numeric_limits<std::uint32_t>::max()); }, Err_EOS, 0},
      {"seek_beg 10", 4, [](BinaryStreamInput &in) { return in.seek_beg(10); }, 0, 10},
      {"seek_beg 2", 4, [](BinaryStreamInput &in) { return in.seek_beg(2); }, 0, 2},
      {"seek_beg 11", 4, [](BinaryStreamInput &in) { return in.seek_beg(11); }, Err_EOS, 10},
      {"seek_beg max", 4,
       [](BinaryStreamInput &in) { return in.seek_beg(std::numeric_limits<std::uint32_t>::max()); }, Err_EOS, 10},
  };
  const Bytes b(10, 0xAA);
  for (const auto &c : cases) {
    BinaryStreamInput in(b);
    ASSERT_EQ(in.seek_beg(c.start), 0);
    EXPECT_EQ(c.op(in), c.result) << c.name;
    EXPECT_EQ(in.tell(), c.pos) << c.name;
    EXPECT_EQ(in.size(), 10 - c.pos) << c.name;
  }
}

TEST(BinaryStreamInput, EmptyReaderHasNoDataAndFailsEveryRead) {
  const Bytes none;
  BinaryStreamInput from_vector(none);
  BinaryStreamInput plain;
  for (BinaryStreamInput *in : {&from_vector, &plain}) {
    EXPECT_EQ(in->data(), nullptr);
    EXPECT_EQ(in->size(), 0U);
    EXPECT_TRUE(in->empty());
    std::uint8_t v = 9;
    EXPECT_EQ(in->read(v), Err_EOS);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(in->seek_end(0), 0);
    EXPECT_EQ(in->advance(1), Err_EOS);
    EXPECT_EQ(in->tell(), 0U);
  }
}

TEST(BinaryStreamInput, CopyTakesTheRangeAndStartsAtZero) {
  const Bytes b = {1, 2, 3};
  BinaryStreamInput in(b);
  ASSERT_EQ(in.advance(2), 0);
  BinaryStreamInput copy(in);
  EXPECT_EQ(copy.tell(), 0U);
  EXPECT_EQ(copy.size(), 3U);
  EXPECT_EQ(copy.data(), b.data());

  BinaryStreamInput other;
  ASSERT_EQ(copy.advance(1), 0);
  copy = in;
  EXPECT_EQ(copy.tell(), 0U);
  EXPECT_EQ(copy.size(), 3U);
  other = copy;
  EXPECT_EQ(other.data(), b.data());
}

TEST(BinaryStreamInput, ContainersReadACountThenTheElements) {
  const Bytes b = {
      0, 0, 0, 2, 0, 1, 0, 2,                       // vector<uint16> 1, 2
      0, 0, 0, 2, 0, 0, 0, 1, 'x', 0, 0, 0, 0,      // list<string> "x", ""
      0, 0, 0, 3, 5, 3, 5,                          // set<uint8> {3, 5}
      0, 0, 0, 1, 0, 0, 0, 1, 'k', 0, 0, 0, 9,      // map<string, int32> k -> 9
      0, 0, 0, 3, 1, 0, 7,                          // vector<bool>
  };
  BinaryStreamInput in(b);
  std::vector<std::uint16_t> vec = {7};
  std::list<std::string> lst;
  std::set<std::uint8_t> set;
  std::map<std::string, std::int32_t> map;
  std::vector<bool> flags;
  ASSERT_EQ(in.read(vec), 0);
  ASSERT_EQ(in.read(lst), 0);
  ASSERT_EQ(in.read(set), 0);
  ASSERT_EQ(in.read(map), 0);
  ASSERT_EQ(in.read(flags), 0);
  EXPECT_EQ(vec, (std::vector<std::uint16_t>{7, 1, 2}));
  EXPECT_EQ(lst, (std::list<std::string>{"x", ""}));
  EXPECT_EQ(set, (std::set<std::uint8_t>{3, 5}));
  EXPECT_EQ(map, (std::map<std::string, std::int32_t>{{"k", 9}}));
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(in.empty());
}

TEST(BinaryStreamInput, ContainerCountBeyondTheDataFailsBeforeGrowing) {
  struct Case {
    const char *name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"count of 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
      {"count one above the rest", {0, 0, 0, 4, 1, 2, 3}},
      {"count alone", {0x7F, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto &c : cases) {
    {
      BinaryStreamInput in(c.bytes);
      std::vector<std::uint64_t> vec = {9};
      EXPECT_EQ(in.read(vec), Err_EOS) << c.name;
      EXPECT_EQ(vec, (std::vector<std::uint64_t>{9})) << c.name;
      EXPECT_EQ(vec.capacity(), 1U) << c.name;
      EXPECT_EQ(in.tell(), 4U) << c.name;
    }
    {
      BinaryStreamInput in(c.bytes);
      std::list<std::string> lst;
      std::set<std::uint8_t> set;
      std::map<std::uint8_t, std::uint8_t> map;
      EXPECT_EQ(in.read(lst), Err_EOS) << c.name;
      ASSERT_EQ(in.seek_beg(0), 0);
      EXPECT_EQ(in.read(set), Err_EOS) << c.name;
      ASSERT_EQ(in.seek_beg(0), 0);
      EXPECT_EQ(in.read(map), Err_EOS) << c.name;
      EXPECT_TRUE(lst.empty() && set.empty() && map.empty()) << c.name;
    }
  }
}

TEST(BinaryStreamInput, FirstFailingElementStopsAndEarlierElementsStay) {
  // Three uint16 announced, two and a half present.
  const Bytes b = {0, 0, 0, 3, 0, 1, 0, 2, 0};
  {
    BinaryStreamInput in(b);
    std::vector<std::uint16_t> vec;
    EXPECT_EQ(in.read(vec), Err_EOS);
    EXPECT_EQ(vec, (std::vector<std::uint16_t>{1, 2, 0}));
    EXPECT_EQ(in.tell(), 8U);
  }
  {
    BinaryStreamInput in(b);
    std::list<std::uint16_t> lst;
    EXPECT_EQ(in.read(lst), Err_EOS);
    EXPECT_EQ(lst, (std::list<std::uint16_t>{1, 2}));
  }
  {
    // Key present, value missing.
    const Bytes m = {0, 0, 0, 2, 1, 10, 2};
    BinaryStreamInput in(m);
    std::map<std::uint8_t, std::uint8_t> map;
    EXPECT_EQ(in.read(map), Err_EOS);
    EXPECT_EQ(map, (std::map<std::uint8_t, std::uint8_t>{{1, 10}}));
  }
}

enum class Colour : std::uint8_t { RED = 1, GREEN = 2 };
enum Mode : int { Mode_A = -1, Mode_B = 5 };

TEST(BinaryStreamInput, ConvertingReadsStoreOnlyOnSuccess) {
  const Bytes b = {2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 5, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0};
  BinaryStreamInput in(b);
  Colour colour = Colour::RED;
  Mode mode = Mode_B;
  std::int64_t big = 0;
  int whole = 0;
  float f = 0;
  ASSERT_EQ(in.read_ubyte(colour), 0);
  ASSERT_EQ(in.read_int32(mode), 0);
  ASSERT_EQ(in.read_uint32(big), 0);
  ASSERT_EQ(in.read_float32(whole), 0);
  ASSERT_EQ(in.read_float64(f), 0);
  EXPECT_EQ(colour, Colour::GREEN);
  EXPECT_EQ(mode, Mode_A);
  EXPECT_EQ(big, 5);
  EXPECT_EQ(whole, 1);
  EXPECT_EQ(f, 2.0F);

  EXPECT_EQ(in.read_ubyte(colour), Err_EOS);
  EXPECT_EQ(in.read_int32(mode), Err_EOS);
  EXPECT_EQ(in.read_uint32(big), Err_EOS);
  EXPECT_EQ(in.read_float32(whole), Err_EOS);
  EXPECT_EQ(in.read_float64(f), Err_EOS);
  EXPECT_EQ(colour, Colour::GREEN);
  EXPECT_EQ(mode, Mode_A);
  EXPECT_EQ(big, 5);
  EXPECT_EQ(whole, 1);
  EXPECT_EQ(f, 2.0F);
}

struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  int read(BinaryStreamInput &in) {
    if (const int r = in.read(x); r != 0) {
      return r;
    }
    return in.read(y);
  }
  bool operator==(const Point &) const = default;
};

TEST(BinaryStreamInput, ObjectsReadThemselvesAlsoInsideContainers) {
  const Bytes b = {0, 1, 0, 2, 0, 0, 0, 2, 0, 3, 0, 4, 0xFF, 0xFF, 0, 0};
  BinaryStreamInput in(b);
  Point p;
  std::vector<Point> points;
  ASSERT_EQ(in.read(p), 0);
  ASSERT_EQ(in.read(points), 0);
  EXPECT_EQ(p, (Point{1, 2}));
  EXPECT_EQ(points, (std::vector<Point>{{3, 4}, {-1, 0}}));
  EXPECT_EQ(in.read(p), Err_EOS);
}

TEST(BinaryStreamInput, FailureLogsTheCallersMessageOnlyWhenGiven) {
  const Bytes b = {1};
  BinaryStreamInput in(b);
  std::uint32_t v = 0;
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(in.read(v), Err_EOS);
    EXPECT_EQ(in.advance(5), Err_EOS);
    EXPECT_TRUE(cap.lines().empty());
  }
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(in.read(v, "read_msg(): Message header is cut short (50% of it)."), Err_EOS);
    const auto lines = cap.lines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].level, 2);
    EXPECT_NE(lines[0].text.find("read_msg(): Message header is cut short (50% of it)."), std::string::npos);
  }
}

} // namespace
