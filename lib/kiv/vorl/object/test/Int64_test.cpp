#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kiv::vorl::Args;
using kiv::vorl::Int64;
using kiv::vorl::test::append_be;
using kiv::vorl::test::TestDocument;
using Bytes = kiv::vorl::DocumentBase::Bytes;

constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();

Bytes int64_set(std::int64_t ref, std::int64_t new_val, std::int64_t old_val) {
  Bytes b{0x11};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  append_be(b, static_cast<std::uint64_t>(new_val), 8);
  append_be(b, static_cast<std::uint64_t>(old_val), 8);
  return b;
}

TEST(Int64, ArithmeticWrapsTruncatesAndRecordsAtMostOneInstruction) {
  enum Op { ASSIGN, ADD, SUB, MUL, DIV };
  struct Case {
    std::int64_t start;
    Op op;
    std::int64_t operand;
    std::int64_t result;
  };
  const Case cases[] = {
      {-7, DIV, 2, -3},       // toward zero
      {7, DIV, -2, -3},
      {MAX, ADD, 1, MIN},     // wraps around
      {MIN, SUB, 1, MAX},
      {MAX, MUL, 2, -2},
      {MIN, DIV, -1, MIN},    // the one quotient that does not fit
      {9, DIV, 0, 9},         // a zero divisor changes nothing
      {5, ADD, 0, 5},         // the value held records nothing
      {5, SUB, 5, 0},
      {4, MUL, 0, 0},
      {0, ASSIGN, 0, 0},
      {0, ASSIGN, -12, -12},
  };
  for (const Case &c : cases) {
    TestDocument doc;
    Int64 &count = doc.use_root()._count;
    count = c.start;
    doc.commit();
    switch (c.op) {
    case ASSIGN: count = c.operand; break;
    case ADD: count += c.operand; break;
    case SUB: count -= c.operand; break;
    case MUL: count *= c.operand; break;
    case DIV: count /= c.operand; break;
    }
    EXPECT_EQ(static_cast<std::int64_t>(count), c.result) << c.start << " op " << c.op << " " << c.operand;
    const Bytes expected = c.result == c.start ? Bytes() : int64_set(count.get_ref(), c.result, c.start);
    EXPECT_EQ(doc.commit(), expected) << c.start << " op " << c.op << " " << c.operand;
  }
}

TEST(Int64, DivisionByZeroIsLoggedAsAnError) {
  TestDocument doc;
  Int64 &count = doc.use_root()._count;
  count = 9;
  kiv::test::LogCapture cap;
  count /= 0;
  ASSERT_FALSE(cap.lines().empty());
  EXPECT_EQ(cap.lines().back().level, 2);
  EXPECT_TRUE(cap.contains("by zero"));
}

TEST(Int64, AssignThenRevertLeavesNoMarkAndTwoInstructions) {
  TestDocument doc;
  auto &root = doc.use_root();
  Int64 &count = root._count;
  count = 3;
  EXPECT_TRUE(count.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 1u);
  count = 0;
  EXPECT_FALSE(count.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
  EXPECT_EQ(doc.commit().size(), 50u);
}

TEST(Int64, SetInstructionIsTwentyFiveBytes) {
  TestDocument doc;
  Int64 &count = doc.use_root()._count;
  count = -1;
  const Bytes tx = doc.commit();
  EXPECT_EQ(tx, int64_set(count.get_ref(), -1, 0));
  EXPECT_EQ(tx.size(), 25u);
  EXPECT_EQ(count.get_old_value(), -1);
}

TEST(Int64, CreationArgumentsAndBackup) {
  TestDocument doc;
  Int64 &count = doc.use_root()._count;
  Args args;
  args.push(std::int64_t{42});
  count.ctor(args);
  EXPECT_EQ(count, 42);
  doc.commit();
  count.backup();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(doc.commit(), int64_set(count.get_ref(), 0, 42));
}

TEST(Int64, TraceLogsOldAndCurrentValueInDecimal) {
  TestDocument doc;
  Int64 &count = doc.use_root()._count;
  count = -15;
  kiv::test::LogCapture cap;
  count.trace();
  EXPECT_TRUE(cap.contains("I64 0 -> -15"));
}

} // namespace
