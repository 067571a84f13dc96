#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using kiv::vorl::Args;
using kiv::vorl::test::append_be;
using kiv::vorl::test::TestDocument;
using Bytes = kiv::vorl::DocumentBase::Bytes;

Bytes bool_set(std::int64_t ref, bool new_val, bool old_val) {
  Bytes b{0x01};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  b.push_back(new_val ? 1 : 0);
  b.push_back(old_val ? 1 : 0);
  return b;
}

TEST(Bool, AssignmentRecordsOneSetInstructionUnlessTheValueIsHeld) {
  struct Case {
    bool start;
    bool assigned;
    bool records;
  };
  const Case cases[] = {{false, true, true}, {true, false, true}, {false, false, false}, {true, true, false}};
  for (const Case &c : cases) {
    TestDocument doc;
    auto &flag = doc.use_root()._flag;
    flag = c.start;
    doc.commit();
    flag = c.assigned;
    const Bytes expected = c.records ? bool_set(flag.get_ref(), c.assigned, c.start) : Bytes();
    EXPECT_EQ(doc.commit(), expected) << c.start << " := " << c.assigned;
    EXPECT_EQ(static_cast<bool>(flag), c.assigned);
  }
}

TEST(Bool, SetInstructionIsElevenBytesNewBeforeOld) {
  TestDocument doc;
  auto &flag = doc.use_root()._flag;
  flag = true;
  const Bytes tx = doc.commit();
  ASSERT_EQ(tx.size(), 11u);
  EXPECT_EQ(tx[0], 0x01);
  EXPECT_EQ(tx[9], 1);
  EXPECT_EQ(tx[10], 0);
}

TEST(Bool, ChangeMarksFollowTheValueUpToTheRoot) {
  TestDocument doc;
  auto &root = doc.use_root();
  auto &flag = root._flag;
  EXPECT_FALSE(flag.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);

  flag = true;
  EXPECT_TRUE(flag.did_value_change());
  EXPECT_FALSE(flag.get_old_value());
  EXPECT_EQ(flag.get_inner_invalid_cnt(), 1u);
  EXPECT_EQ(root.get_total_invalid_cnt(), 1u);
  EXPECT_TRUE(root.is_invalid());

  // Back to the old value: two instructions, nothing changed.
  flag = false;
  EXPECT_FALSE(flag.did_value_change());
  EXPECT_EQ(flag.get_inner_invalid_cnt(), 0u);
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
  Bytes expected = bool_set(flag.get_ref(), true, false);
  const Bytes back = bool_set(flag.get_ref(), false, true);
  expected.insert(expected.end(), back.begin(), back.end());
  EXPECT_EQ(doc.commit(), expected);
}

TEST(Bool, SynchronizeMakesTheValueTheOldValue) {
  TestDocument doc;
  auto &flag = doc.use_root()._flag;
  flag = true;
  doc.commit();
  EXPECT_TRUE(flag.get_old_value());
  EXPECT_FALSE(flag.did_value_change());
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 0u);
}

TEST(Bool, NonRecordingSetMarksWithoutRecording) {
  TestDocument doc;
  auto &flag = doc.use_root()._flag;
  flag.set(true);
  EXPECT_TRUE(flag.did_value_change());
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 1u);
  flag.set(true);
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 1u);
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Bool, BackupRecordsFalse) {
  TestDocument doc;
  auto &flag = doc.use_root()._flag;
  flag = true;
  doc.commit();
  flag.backup();
  EXPECT_FALSE(flag);
  EXPECT_EQ(doc.commit(), bool_set(flag.get_ref(), false, true));
}

TEST(Bool, CreationArgumentsSetTheValueOrKeepTheDefault) {
  TestDocument doc;
  auto &flag = doc.use_root()._flag;
  Args none;
  flag.ctor(none);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(doc.commit().empty());

  Args args;
  args.push(std::int64_t{5});
  flag.ctor(args);
  EXPECT_TRUE(flag);
  EXPECT_EQ(doc.commit(), bool_set(flag.get_ref(), true, false));
}

TEST(Bool, ComparesCurrentValues) {
  TestDocument doc;
  auto &root = doc.use_root();
  root._flag = true;
  EXPECT_TRUE(root._flag == true);
  EXPECT_TRUE(root._flag != false);
  EXPECT_TRUE(root._flag == root._flag);
}

TEST(Bool, TraceLogsOldAndCurrentValue) {
  TestDocument doc;
  auto &flag = doc.use_root()._flag;
  flag = true;
  kiv::test::LogCapture cap;
  flag.trace();
  EXPECT_TRUE(cap.contains("BOL 0 -> 1"));
  bool found = false;
  for (const auto &line : cap.lines()) {
    if (line.text.find("BOL 0 -> 1") != std::string::npos) {
      found = true;
      EXPECT_EQ(line.level, 4);
    }
  }
  EXPECT_TRUE(found);
}

} // namespace
