#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

using kiv::vorl::Args;
using kiv::vorl::Float64;
using kiv::vorl::test::append_be;
using kiv::vorl::test::TestDocument;
using Bytes = kiv::vorl::DocumentBase::Bytes;

Bytes float64_set(std::int64_t ref, double new_val, double old_val) {
  Bytes b{0x31};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  append_be(b, std::bit_cast<std::uint64_t>(new_val), 8);
  append_be(b, std::bit_cast<std::uint64_t>(old_val), 8);
  return b;
}

TEST(Float64, AssignmentRecordsTheBitsOfNewAndOldValue) {
  struct Case {
    double start;
    double assigned;
    bool records;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.0, 1.5, true},
      {0.0, -0.0, false},  // equal values: nothing recorded, 0.0 kept
      {-2.25, -2.25, false},
      {1.0, std::numeric_limits<double>::infinity(), true},
      {0.0, nan, true},
      {nan, nan, false},   // a NaN held is the value held
  };
  for (const Case &c : cases) {
    TestDocument doc;
    Float64 &gain = doc.use_root()._gain;
    gain = c.start;
    doc.commit();
    gain = c.assigned;
    const Bytes expected = c.records ? float64_set(gain.get_ref(), c.assigned, c.start) : Bytes();
    EXPECT_EQ(doc.commit(), expected) << c.start << " := " << c.assigned;
  }
}

TEST(Float64, MinusZeroOnZeroKeepsPositiveZero) {
  TestDocument doc;
  Float64 &gain = doc.use_root()._gain;
  gain = -0.0;
  EXPECT_FALSE(std::signbit(static_cast<double>(gain)));
  EXPECT_FALSE(gain.did_value_change());
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Float64, ArithmeticIsExactDoubleArithmetic) {
  TestDocument doc;
  Float64 &gain = doc.use_root()._gain;
  gain = 0.1;
  gain += 0.2;
  EXPECT_FALSE(gain == 0.3);
  EXPECT_TRUE(gain == 0.1 + 0.2);
  gain -= 0.5;
  gain *= 4.0;
  gain /= 8.0;
  EXPECT_EQ(static_cast<double>(gain), ((0.1 + 0.2) - 0.5) * 4.0 / 8.0);
  EXPECT_EQ(doc.commit().size(), 5u * 25u);
}

TEST(Float64, NanKeepsTheChangeMarksBalanced) {
  TestDocument doc;
  auto &root = doc.use_root();
  Float64 &gain = root._gain;
  gain = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(gain.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 1u);
  doc.commit();
  EXPECT_FALSE(gain.did_value_change());
  gain = 1.0;
  EXPECT_TRUE(gain.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 1u);
  gain = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(gain.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
}

TEST(Float64, MarksOfACompoundMemberReachEveryAncestorAndLeaveOnRevert) {
  TestDocument doc;
  auto &root = doc.use_root();
  auto &point = root._point;
  point._x = 1.25;
  EXPECT_EQ(point._x.get_inner_invalid_cnt(), 1u);
  EXPECT_EQ(point.get_inner_invalid_cnt(), 0u);
  EXPECT_EQ(point.get_total_invalid_cnt(), 1u);
  EXPECT_EQ(root.get_total_invalid_cnt(), 1u);
  point._y = -1.0;
  EXPECT_EQ(root.get_total_invalid_cnt(), 2u);
  point._x = 0.0;
  point._y = 0.0;
  EXPECT_FALSE(point._x.did_value_change());
  EXPECT_EQ(point.get_total_invalid_cnt(), 0u);
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
  EXPECT_EQ(doc.commit().size(), 4u * 25u);
}

TEST(Float64, MemberComparisonUsesCurrentValuesOnly) {
  TestDocument doc;
  auto &point = doc.use_root()._point;
  point._x = 2.0;
  point._y = 2.0;
  EXPECT_TRUE(point._x == point._y);
  doc.commit();
  point._y = 3.0;
  EXPECT_TRUE(point._x != point._y);
  EXPECT_EQ(point._y.get_old_value(), 2.0);
}

TEST(Float64, CreationArgumentsBackupAndTrace) {
  TestDocument doc;
  Float64 &gain = doc.use_root()._gain;
  Args args;
  args.push(0.75);
  gain.ctor(args);
  EXPECT_EQ(static_cast<double>(gain), 0.75);
  doc.commit();
  gain.backup();
  EXPECT_EQ(doc.commit(), float64_set(gain.get_ref(), 0.0, 0.75));
  gain = 0.5;
  kiv::test::LogCapture cap;
  gain.trace();
  EXPECT_TRUE(cap.contains("F64 0 -> 0.5")) << (cap.lines().empty() ? "" : cap.lines().back().text);
}

} // namespace
