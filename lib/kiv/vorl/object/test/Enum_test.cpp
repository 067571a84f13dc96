#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/EnumMaster.h"
#include "kiv/vorl/object/Err.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using kiv::vorl::Args;
using kiv::vorl::EnumMaster;
using kiv::vorl::test::append_be;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestShade;
using kiv::vorl::test::TestShade_DARK;
using kiv::vorl::test::TestShade_LIGHT;
using kiv::vorl::test::TestShade_NONE;
using Bytes = kiv::vorl::DocumentBase::Bytes;

Bytes enum_set(std::int64_t ref, std::int64_t new_val, std::int64_t old_val) {
  Bytes b{0x21};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  append_be(b, static_cast<std::uint64_t>(new_val), 8);
  append_be(b, static_cast<std::uint64_t>(old_val), 8);
  return b;
}

TEST(Enum, AssignmentRecordsSignExtendedValuesUnlessTheValueIsHeld) {
  struct Case {
    TestShade start;
    std::int64_t assigned;
  };
  const Case cases[] = {
      {TestShade_LIGHT, TestShade_DARK},
      {TestShade_DARK, TestShade_LIGHT},
      {TestShade_NONE, TestShade_NONE},
      {TestShade_LIGHT, -1}, // not checked by the member
  };
  for (const Case &c : cases) {
    TestDocument doc;
    auto &shade = doc.use_root()._shade;
    shade = c.start;
    doc.commit();
    shade = static_cast<TestShade>(c.assigned);
    const Bytes expected = c.assigned == c.start ? Bytes() : enum_set(shade.get_ref(), c.assigned, c.start);
    EXPECT_EQ(doc.commit(), expected) << c.start << " := " << c.assigned;
    EXPECT_EQ(static_cast<std::int64_t>(static_cast<TestShade>(shade)), c.assigned);
  }
}

TEST(Enum, MarksFollowTheValueAndSynchronizeClearsThem) {
  TestDocument doc;
  auto &root = doc.use_root();
  auto &shade = root._shade;
  shade = TestShade_NONE;
  EXPECT_TRUE(shade.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 1u);
  shade = TestShade_LIGHT;
  EXPECT_FALSE(shade.did_value_change());
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
  shade = TestShade_DARK;
  EXPECT_EQ(doc.commit().size(), 3u * 25u);
  EXPECT_EQ(shade.get_old_value(), TestShade_DARK);
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
}

TEST(Enum, MasterFaceAnswersFromTheDescription) {
  TestDocument doc;
  auto &shade = doc.use_root()._shade;
  shade = TestShade_DARK;
  EnumMaster &master = shade;
  EXPECT_EQ(master.get(), 1);
  EXPECT_EQ(master.get_min_val(), 0);
  EXPECT_EQ(master.get_nbr_val(), 3);
  EXPECT_STREQ(master.get_enum_type_name(), "kiv.test.TestRoot.TestShade");

  const char *name_0 = nullptr;
  EXPECT_EQ(master.get_name_for_val(name_0, 2), 0);
  EXPECT_STREQ(name_0, "TestShade_NONE");
  EXPECT_EQ(master.get_name_for_val(name_0, 3), kiv::vorl::Err_VM_BAD_VALUE);
  EXPECT_EQ(name_0, nullptr);
  std::int64_t value = -1;
  EXPECT_EQ(master.get_val_for_name(value, "TestShade_LIGHT"), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(master.get_val_for_name(value, "TestShade_light"), kiv::vorl::Err_VM_BAD_VALUE);
}

TEST(Enum, NonRecordingSetTakesTheLowBitsAndRecordsNothing) {
  TestDocument doc;
  auto &shade = doc.use_root()._shade;
  EnumMaster &master = shade;
  master.set((std::int64_t{1} << 32) + 2);
  EXPECT_EQ(shade, TestShade_NONE);
  EXPECT_TRUE(shade.did_value_change());
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Enum, CreationArgumentsAndBackupRecord) {
  TestDocument doc;
  auto &shade = doc.use_root()._shade;
  EnumMaster &master = shade;
  Args args;
  args.push(std::int64_t{2});
  master.ctor(args);
  EXPECT_EQ(shade, TestShade_NONE);
  EXPECT_EQ(doc.commit(), enum_set(shade.get_ref(), 2, 0));
  shade.backup();
  EXPECT_EQ(doc.commit(), enum_set(shade.get_ref(), 0, 2));
  master.ctor(std::int64_t{1});
  EXPECT_EQ(doc.commit(), enum_set(shade.get_ref(), 1, 0));
}

TEST(Enum, TraceNamesOldAndCurrentValue) {
  TestDocument doc;
  auto &shade = doc.use_root()._shade;
  shade = TestShade_DARK;
  kiv::test::LogCapture cap;
  shade.trace();
  EXPECT_TRUE(cap.contains("ENU TestShade_LIGHT -> TestShade_DARK"));
}

} // namespace
