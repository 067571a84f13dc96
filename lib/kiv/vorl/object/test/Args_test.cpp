#include "kiv/vorl/object/Args.h"

#include "TestSchema.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kiv::vorl {
namespace {

TEST(Args, PushesKeepKindAndValueInOrder) {
  Args args;
  EXPECT_TRUE(args.empty());
  const std::vector<std::uint8_t> vec{1, 2, 3};
  const std::uint8_t raw[] = {9, 8};
  args.push(true).push(false).push(std::int64_t{-5}).push(7).push(2.5).push(std::string("ab")).push(vec)
      .push(raw, 2).push(raw, 0).push_cue().push_cue(raw, 1);
  EXPECT_FALSE(args.empty());
  ASSERT_EQ(args.size(), 11u);

  bool b = false;
  std::int64_t i = 0;
  double d = 0;
  std::string s;
  const std::uint8_t *data_ptr = raw;
  std::uint32_t size = 99;
  args.pop(b);
  EXPECT_TRUE(b);
  args.pop(i);
  EXPECT_EQ(i, 0); // false pushed, popped as an integer
  args.pop(i);
  EXPECT_EQ(i, -5);
  args.pop(i);
  EXPECT_EQ(i, 7);
  args.pop(d);
  EXPECT_EQ(d, 2.5);
  args.pop(s);
  EXPECT_EQ(s, "ab");
  args.pop(data_ptr, size);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(data_ptr, data_ptr + size), vec);
  args.pop(data_ptr, size);
  ASSERT_EQ(size, 2u);
  EXPECT_EQ(data_ptr[0], 9);
  EXPECT_EQ(data_ptr[1], 8);
  args.pop(data_ptr, size);
  EXPECT_EQ(data_ptr, nullptr);
  EXPECT_EQ(size, 0u);
  s = "kept?";
  args.pop(s);
  EXPECT_EQ(s, "");
  args.pop(data_ptr, size);
  ASSERT_EQ(size, 1u);
  EXPECT_EQ(data_ptr[0], 9);
  EXPECT_EQ(args.get_read_pos(), 11u);
}

TEST(Args, PopReadsTheValueAsThePoppedType) {
  struct Case {
    Args args;
    bool as_bool;
    std::int64_t as_int;
  };
  Case case_arr[] = {
      {Args().push(std::int64_t{5}), true, 5},
      {Args().push(false), false, 0},
      {Args().push(true), true, 1},
      {Args().push(std::int64_t{0}), false, 0},
      {Args().push(std::numeric_limits<std::int64_t>::min()), true, std::numeric_limits<std::int64_t>::min()},
      {Args().push(std::string("bytes only")), false, 0},
  };
  for (Case &c : case_arr) {
    bool b = !c.as_bool;
    std::int64_t i = c.as_int + 1;
    c.args.pop(b);
    c.args.end();
    c.args.pop(i);
    EXPECT_EQ(b, c.as_bool);
    EXPECT_EQ(i, c.as_int);
  }
  // A real shares the integer's eight bytes.
  Args args;
  args.push(1.0);
  std::int64_t bits = 0;
  args.pop(bits);
  EXPECT_EQ(bits, 0x3FF0000000000000);
}

TEST(Args, EndRewindsWithoutEmptying) {
  Args args;
  args.push(std::int64_t{1}).push(std::int64_t{2});
  std::int64_t i = 0;
  args.pop(i);
  args.pop(i);
  EXPECT_EQ(i, 2);
  args.end();
  EXPECT_EQ(args.get_read_pos(), 0u);
  EXPECT_FALSE(args.empty());
  args.pop(i);
  EXPECT_EQ(i, 1);
}

TEST(Args, PopPastTheEndKeepsTheValueAndLogs) {
  kiv::test::LogCapture cap;
  Args args;
  args.push(std::int64_t{3});
  std::int64_t i = 0;
  args.pop(i);
  EXPECT_EQ(i, 3);
  bool b = true;
  double d = 1.25;
  std::string s = "default";
  const std::uint8_t marker = 0;
  const std::uint8_t *data_ptr = &marker;
  std::uint32_t size = 17;
  args.pop(i);
  args.pop(b);
  args.pop(d);
  args.pop(s);
  args.pop(data_ptr, size);
  EXPECT_EQ(i, 3);
  EXPECT_TRUE(b);
  EXPECT_EQ(d, 1.25);
  EXPECT_EQ(s, "default");
  EXPECT_EQ(data_ptr, &marker);
  EXPECT_EQ(size, 17u);
  EXPECT_EQ(args.get_read_pos(), 1u);
  EXPECT_TRUE(cap.contains("Args::pop(): No argument left for "));

  // The shared empty list has nothing to give either.
  EXPECT_TRUE(Args::_none.empty());
  Args::_none.pop(i);
  EXPECT_EQ(i, 3);
  EXPECT_TRUE(Args::_none.empty());
}

TEST(Args, ListsAreCopiedByValue) {
  Args a;
  a.push(std::string("abc"));
  Args b = a;
  a.push(std::int64_t{1});
  EXPECT_EQ(b.size(), 1u);
  std::string s;
  b.pop(s);
  EXPECT_EQ(s, "abc");
}

TEST(Args, PopIntoMembersSetsThemThroughTheTransaction) {
  using test::TestDocument;
  TestDocument doc;
  auto &root = doc.use_root();
  const std::uint8_t bytes[] = {0xCA, 0xFE};
  Args args;
  args.push(std::int64_t{5}) // into the Bool
      .push(-9)              // Int64
      .push(std::int64_t{test::TestShade_DARK})
      .push(0.75)            // Float64
      .push(bytes, 2)        // Blob
      .push(std::int64_t{root._point.get_ref()})
      .push_cue(bytes, 1);
  args.pop(root._flag);
  args.pop(root._count);
  args.pop(root._shade);
  args.pop(root._gain);
  args.pop(root._name);
  args.pop(root._elem_ref);
  args.pop(root._cue);
  EXPECT_TRUE(static_cast<bool>(root._flag));
  EXPECT_EQ(static_cast<std::int64_t>(root._count), -9);
  EXPECT_EQ(root._shade.get(), test::TestShade_DARK);
  EXPECT_EQ(static_cast<double>(root._gain), 0.75);
  EXPECT_EQ(root._name.get(), (std::vector<std::uint8_t>{0xCA, 0xFE}));
  EXPECT_EQ(root._elem_ref.get(), root._point.get_ref());
  EXPECT_TRUE(root._cue.was_fired());
  // Each pop is recorded like an assignment: seven instructions.
  EXPECT_FALSE(doc.commit().empty());
}

TEST(Args, EmptyBytesLeaveABlobAtItsDefaultAndFireAnEmptyCue) {
  using test::TestDocument;
  TestDocument doc;
  auto &root = doc.use_root();
  Args args;
  args.push(nullptr, 0).push_cue();
  args.pop(root._name);
  EXPECT_TRUE(doc.commit().empty());
  EXPECT_TRUE(root._name.empty());
  args.pop(root._cue);
  EXPECT_TRUE(root._cue.was_fired());
  EXPECT_FALSE(doc.commit().empty());
}

TEST(Args, PopPastTheEndLeavesMembersAlone) {
  using test::TestDocument;
  TestDocument doc;
  auto &root = doc.use_root();
  kiv::test::LogCapture cap;
  Args args;
  args.pop(root._flag);
  args.pop(root._count);
  args.pop(root._gain);
  args.pop(root._name);
  args.pop(root._cue);
  args.pop(root._shade);
  args.pop(root._elem_ref);
  EXPECT_FALSE(static_cast<bool>(root._flag));
  EXPECT_FALSE(root._cue.was_fired());
  EXPECT_TRUE(doc.commit().empty());
  EXPECT_TRUE(cap.contains("Args::pop(): No argument left for "));
}

TEST(Args, CreationPopsInDeclarationOrderAndRewinds) {
  using test::TestDocument;
  using test::TestSubElem;
  struct Case {
    Args *args_ptr;
    double position;
    std::int64_t value;
    bool extra;
  };
  Args full;
  full.push(2.5).push(std::int64_t{42}).push(true);
  Case case_arr[] = {
      {&full, 2.5, 42, true},
      {&Args::_none, 0.0, 0, false},
  };
  for (Case &c : case_arr) {
    TestDocument doc;
    auto &om = doc.use_object_manager();
    Object *obj_ptr =
        om.create(ClassDescription<TestSubElem>::use(), &doc.use_root(), om.get_planned_ref(), *c.args_ptr);
    auto *elem_ptr = dynamic_cast<TestSubElem *>(obj_ptr);
    ASSERT_NE(elem_ptr, nullptr);
    EXPECT_EQ(static_cast<double>(elem_ptr->_position), c.position);
    EXPECT_EQ(static_cast<std::int64_t>(elem_ptr->_value), c.value);
    EXPECT_EQ(static_cast<bool>(elem_ptr->_extra), c.extra);
    EXPECT_EQ(c.args_ptr->get_read_pos(), 0u);
    // Held by no container: the manager destroys it from its recycle bin.
    om.recycle(obj_ptr);
  }
  // The same list creates a second object alike.
  std::int64_t first = 0;
  full.pop(first);
  EXPECT_EQ(first, 0x4004000000000000); // 2.5 read as an integer: the list starts over
}

} // namespace
} // namespace kiv::vorl
