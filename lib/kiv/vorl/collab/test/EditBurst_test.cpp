// A user's burst of edits on the test document, end to end: one transaction
// equal to the builders' output in edit order, and exactly the matching
// marks seen by the observer in the post phase.

#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using Bytes = DocumentBase::Bytes;

std::int64_t add(Array<TestElem> &arr, Array<TestElem>::iterator pos, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return arr.insert(pos, args)->get_ref();
}

BinaryKey key_of(Array<TestElem> &arr, std::int64_t ref) {
  for (auto it = arr.begin(FindMask_CUR); it != arr.end(FindMask_CUR); ++it) {
    if (it->get_ref() == ref) {
      return it.get_key();
    }
  }
  return BinaryKey();
}

TEST(EditBurst, OneTransactionInEditOrderAndTheMarksTheObserverSees) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Array<TestElem> &arr = root._elem_arr;
  const std::uint32_t elem_id = static_cast<std::uint32_t>(ClassDescription<TestElem>::use().get_class_id());
  const std::int64_t r1 = add(arr, arr.end(), 0.0, 1);
  const std::int64_t r2 = add(arr, arr.end(), 0.0, 2);
  doc.commit();
  const BinaryKey k_r1 = key_of(arr, r1);
  const BinaryKey k_r2_old = key_of(arr, r2);

  // The burst.
  const std::int64_t n1 = add(arr, arr.end(), 1.0, 10);
  const std::int64_t n2 = arr.insert(arr.begin(), ClassDescription<TestElem>::use());
  static_cast<TestElem *>(doc.get_object(r1))->_value = 5;
  root._count = 3;
  auto r2_it = arr.begin();
  ++r2_it;
  ++r2_it;
  ASSERT_EQ(r2_it->get_ref(), r2);
  const BinaryKey k_r2_new = arr.move(r2_it, arr.begin()).get_key();
  const BinaryKey k_n1 = key_of(arr, n1);
  const BinaryKey k_n2 = key_of(arr, n2);
  arr.erase(r1);

  std::set<std::int64_t> added, removed, moved;
  bool seen = false;
  doc._observer = [&](Object &top) {
    seen = true;
    EXPECT_EQ(&top, &root);
    EXPECT_TRUE(root.is_invalid());
    EXPECT_TRUE(root._count.did_value_change());
    EXPECT_FALSE(root._flag.did_value_change());
    EXPECT_TRUE(arr.did_value_change());
    EXPECT_TRUE(arr.did_child_order_change());
    for (auto it = arr.begin(FindMask_NATURAL); it != arr.end(FindMask_NATURAL); ++it) {
      const TestElem &e = *it;
      if (e.was_inited()) {
        added.insert(e.get_ref());
      } else if (e.was_restored()) {
        removed.insert(e.get_ref());
      } else if (e.did_order_change()) {
        moved.insert(e.get_ref());
      }
    }
    EXPECT_EQ(doc.get_object(r2)->get_order(), 0u);
    EXPECT_EQ(doc.get_object(n2)->get_order(), 1u);
    EXPECT_EQ(doc.get_object(n1)->get_order(), 2u);
    EXPECT_EQ(doc.get_object(r1)->get_order(), Object::NO_ORDER);
    EXPECT_EQ(arr.size(FindMask_CUR), 3u);
  };
  const Bytes tx = doc.commit();
  doc._observer = nullptr;
  ASSERT_TRUE(seen);
  EXPECT_EQ(added, (std::set<std::int64_t>{n1, n2}));
  EXPECT_EQ(removed, std::set<std::int64_t>{r1});
  EXPECT_EQ(moved, std::set<std::int64_t>{r2});

  Bytes expected;
  MachineCode::build_array_insert(expected, arr.get_ref(), k_n1, n1, elem_id);
  MachineCode::build_float64_set(expected, n1 + 1, 0.0, 1.0);
  MachineCode::build_int64_set(expected, n1 + 2, 0, 10);
  MachineCode::build_array_insert(expected, arr.get_ref(), k_n2, n2, elem_id);
  MachineCode::build_int64_set(expected, r1 + 2, 1, 5);
  MachineCode::build_int64_set(expected, root._count.get_ref(), 0, 3);
  MachineCode::build_array_move(expected, arr.get_ref(), k_r2_old, arr.get_ref(), k_r2_new);
  MachineCode::build_int64_set(expected, r1 + 2, 5, 0);
  MachineCode::build_array_erase(expected, arr.get_ref(), k_r1, r1, elem_id);
  EXPECT_EQ(tx, expected);

  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  code.set_mode_safe();
  EXPECT_EQ(code.compile(), 0);
  EXPECT_EQ(code.get_nbr_opcodes(), 9u);

  // After the post phase every mark is gone.
  EXPECT_FALSE(root.is_invalid());
  EXPECT_EQ(root.get_total_invalid_cnt(), 0u);
  EXPECT_EQ(arr.size(FindMask_ALL), 3u);
  EXPECT_FALSE(doc.get_object(r2)->did_order_change());
  EXPECT_TRUE(doc.commit().empty());
}

} // namespace
