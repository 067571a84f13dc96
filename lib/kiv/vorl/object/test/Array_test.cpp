#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/tx/VirtualMachine.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::TestBox;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestPoint;
using kiv::vorl::test::TestRoot;
using Bytes = DocumentBase::Bytes;

const ClassDescriptionMaster &elem_cdm() { return ClassDescription<TestElem>::use(); }
std::uint32_t elem_id() { return static_cast<std::uint32_t>(elem_cdm().get_class_id()); }

std::vector<std::int64_t> refs(const Array<TestElem> &arr, FindMask mask) {
  std::vector<std::int64_t> out;
  for (auto it = arr.begin(mask); it != arr.end(mask); ++it) {
    out.push_back(it->get_ref());
  }
  return out;
}

// Arguments that give a new element its position and value.
Args elem_args(double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return args;
}

TEST(Array, InsertsAtEachPlaceGiveRisingKeysInPositionOrder) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());   // into the empty array
  const std::int64_t b = arr.insert(arr.begin(), elem_cdm()); // before begin
  const std::int64_t c = arr.insert(arr.end(), elem_cdm());   // at the end
  EXPECT_EQ(refs(arr, FindMask_NATURAL), (std::vector<std::int64_t>{b, a, c}));
  EXPECT_TRUE(arr.did_value_change());
  const Bytes tx = doc.commit();

  ASSERT_EQ(arr.size(FindMask_ALL), 3u);
  std::vector<BinaryKey> keys;
  for (unsigned i = 0; i < 3; ++i) {
    keys.push_back(arr.get_element_key(i));
    const BinaryKey &k = keys.back();
    EXPECT_GE(k.size(), 2u);
    EXPECT_EQ(k.data()[0] & 0x80, 0);                                       // below one
    EXPECT_NE(k.data()[k.octal_size() - 1] & (0x80 >> ((k.size() - 1) % 8)), 0); // compacted
    EXPECT_EQ(arr[i].get_order(), i);
  }
  EXPECT_TRUE(keys[0] < keys[1]);
  EXPECT_TRUE(keys[1] < keys[2]);
  EXPECT_EQ(arr.get_element_key(3), BinaryKey());
  EXPECT_EQ(arr.get_element_ref(3), 0);

  // One insert instruction per edit, in edit order, with the element's key.
  Bytes expected;
  MachineCode::build_array_insert(expected, arr.get_ref(), keys[1], a, elem_id());
  MachineCode::build_array_insert(expected, arr.get_ref(), keys[0], b, elem_id());
  MachineCode::build_array_insert(expected, arr.get_ref(), keys[2], c, elem_id());
  EXPECT_EQ(tx, expected);
  EXPECT_FALSE(arr.did_value_change());
}

TEST(Array, InsertAndEraseInOneChangeLeaveNoTrace) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  arr.insert(arr.end(), elem_cdm());
  arr.erase(arr.begin());
  EXPECT_EQ(arr.size(FindMask_ALL), 0u);
  EXPECT_FALSE(arr.did_value_change());
  EXPECT_FALSE(arr.is_invalid());
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 0u);
  const Bytes tx = doc.commit();
  ASSERT_FALSE(tx.empty());
  EXPECT_EQ(tx[0], 0x52);
}

TEST(Array, ErasedResidentElementStaysInTheOldViewUntilSynchronize) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());
  doc.commit();
  arr.erase(arr.begin());
  EXPECT_EQ(arr.size(FindMask_CUR), 0u);
  EXPECT_EQ(arr.size(FindMask_ALL), 1u);
  EXPECT_EQ(arr.size(FindMask_OLD), 1u);
  EXPECT_EQ(arr.size(FindMask_NATURAL), 0u);
  EXPECT_TRUE(arr.begin(FindMask_ALL).was_removed());
  EXPECT_TRUE(arr.did_value_change());

  bool seen = false;
  doc._observer = [&](Object &) {
    // The post phase shows removed entries in the natural view.
    EXPECT_EQ(refs(arr, FindMask_NATURAL), std::vector<std::int64_t>{a});
    EXPECT_EQ(refs(arr, FindMask_CUR), std::vector<std::int64_t>{});
    const Object *gone = doc.get_object(a);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->was_restored());
    EXPECT_EQ(gone->get_order(), Object::NO_ORDER);
    seen = true;
  };
  doc.commit();
  EXPECT_TRUE(seen);
  EXPECT_EQ(arr.size(FindMask_ALL), 0u);
  EXPECT_EQ(doc.get_object(a), nullptr);
}

TEST(Array, MoveLeavesMovedEntryAtOldKeyAndAddedEntryAtNewKey) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());
  const std::int64_t b = arr.insert(arr.end(), elem_cdm());
  const std::int64_t c = arr.insert(arr.end(), elem_cdm());
  doc.commit();
  const BinaryKey old_key = arr.get_element_key(0);

  auto moved = arr.move(arr.begin(), arr.end());
  EXPECT_EQ(moved->get_ref(), a);
  EXPECT_TRUE(moved.was_added());
  EXPECT_EQ(refs(arr, FindMask_CUR), (std::vector<std::int64_t>{b, c, a}));
  EXPECT_EQ(refs(arr, FindMask_REMOVED), std::vector<std::int64_t>{a});
  EXPECT_EQ(arr.begin(FindMask_REMOVED).get_key(), old_key);
  EXPECT_EQ(arr.size(FindMask_ALL), 4u);
  const BinaryKey new_key = moved.get_key();

  bool seen = false;
  doc._observer = [&](Object &) {
    EXPECT_TRUE(arr.did_child_order_change());
    EXPECT_EQ(doc.get_object(b)->get_order(), 0u);
    EXPECT_EQ(doc.get_object(c)->get_order(), 1u);
    EXPECT_EQ(doc.get_object(a)->get_order(), 2u);
    EXPECT_TRUE(doc.get_object(a)->did_order_change());
    seen = true;
  };
  const Bytes tx = doc.commit();
  EXPECT_TRUE(seen);
  Bytes expected;
  MachineCode::build_array_move(expected, arr.get_ref(), old_key, arr.get_ref(), new_key);
  EXPECT_EQ(tx, expected);
  EXPECT_EQ(arr.size(FindMask_ALL), 3u);
  EXPECT_EQ(refs(arr, FindMask_NATURAL), (std::vector<std::int64_t>{b, c, a}));
}

TEST(Array, MoveOntoItselfOrBeforeItsSuccessorRecordsNothing) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  arr.insert(arr.end(), elem_cdm());
  arr.insert(arr.end(), elem_cdm());
  doc.commit();
  auto first = arr.begin();
  auto second = arr.begin();
  ++second;
  EXPECT_EQ(arr.move(first, first), first);
  EXPECT_EQ(arr.move(first, second), first);
  EXPECT_FALSE(arr.did_value_change());
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Array, MoveBetweenArraysReparentsTheElement) {
  TestDocument doc;
  Array<TestBox> &boxes = doc.use_root()._box_arr;
  boxes.insert(boxes.end(), ClassDescription<TestBox>::use());
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  Array<TestElem> &inner = boxes.front()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());
  doc.commit();

  auto it = inner.move(arr, arr.begin(), inner.end());
  EXPECT_EQ(it->get_ref(), a);
  EXPECT_EQ(doc.get_object(a)->get_parent_ptr(), &inner);
  EXPECT_EQ(arr.size(FindMask_CUR), 0u);
  EXPECT_EQ(arr.size(FindMask_REMOVED), 1u);
  EXPECT_TRUE(boxes.front().is_invalid());
  doc.commit();
  EXPECT_EQ(inner.size(), 1u);
  EXPECT_EQ(arr.size(FindMask_ALL), 0u);
}

TEST(Array, EraseRecordsMemberResetsBeforeItsOwnErase) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  Args args = elem_args(1.5, 5);
  auto it = arr.insert(arr.end(), args);
  const std::int64_t a = it->get_ref();
  EXPECT_EQ(static_cast<std::int64_t>(it->_value), 5);
  doc.commit();
  const BinaryKey key = arr.get_element_key(0);

  arr.erase(arr.begin());
  const Bytes tx = doc.commit();
  // Reverse walk: the last member first; the empty name records nothing.
  Bytes expected;
  MachineCode::build_int64_set(expected, a + 2, 5, 0);
  MachineCode::build_float64_set(expected, a + 1, 1.5, 0.0);
  MachineCode::build_array_erase(expected, arr.get_ref(), key, a, elem_id());
  EXPECT_EQ(tx, expected);
}

TEST(Array, EraseOfABoxRecordsItsInnerErasesFirst) {
  TestDocument doc;
  Array<TestBox> &boxes = doc.use_root()._box_arr;
  Args level;
  level.push(std::int64_t{4});
  auto box = boxes.insert(boxes.end(), level);
  const std::int64_t e = box->_elem_arr.insert(box->_elem_arr.end(), elem_cdm());
  doc.commit();
  const BinaryKey box_key = boxes.get_element_key(0);
  const BinaryKey elem_key = boxes.front()._elem_arr.get_element_key(0);
  const std::int64_t box_ref = boxes.front().get_ref();
  const std::int64_t inner_ref = boxes.front()._elem_arr.get_ref();

  boxes.erase(boxes.begin());
  const Bytes tx = doc.commit();
  Bytes expected;
  MachineCode::build_array_erase(expected, inner_ref, elem_key, e, elem_id());
  MachineCode::build_int64_set(expected, box_ref + 1, 4, 0);
  MachineCode::build_array_erase(expected, boxes.get_ref(), box_key, box_ref,
                                 static_cast<std::uint32_t>(ClassDescription<TestBox>::use().get_class_id()));
  EXPECT_EQ(tx, expected);
  EXPECT_EQ(boxes.size(FindMask_ALL), 0u);
}

TEST(Array, EraseByReferenceAfterAMoveTakesTheCurrentEntry) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());
  const std::int64_t b = arr.insert(arr.end(), elem_cdm());
  doc.commit();
  auto moved = arr.move(arr.begin(), arr.end());
  const BinaryKey new_key = moved.get_key();
  doc.use_transaction().clear();

  arr.erase(a);
  EXPECT_EQ(refs(arr, FindMask_CUR), std::vector<std::int64_t>{b});
  // The moved entry stays as it was; the added one is gone.
  EXPECT_EQ(refs(arr, FindMask_REMOVED), std::vector<std::int64_t>{a});
  const Bytes tx = doc.commit();
  Bytes expected;
  MachineCode::build_array_erase(expected, arr.get_ref(), new_key, a, elem_id());
  EXPECT_EQ(tx, expected);
  EXPECT_EQ(doc.get_object(a), nullptr);
}

TEST(Array, NoNotificationRefusalsChangeNothing) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Array<TestElem> &arr = root._elem_arr;
  arr.insert(arr.end(), elem_cdm());
  arr.insert(arr.end(), elem_cdm());
  root._box_arr.insert(root._box_arr.end(), ClassDescription<TestBox>::use());
  TestBox &box = root._box_arr.front();
  box._elem_arr.insert(box._elem_arr.end(), elem_cdm());
  doc.commit();

  const BinaryKey k0 = arr.get_element_key(0);
  const BinaryKey k1 = arr.get_element_key(1);
  const std::int64_t r0 = arr.get_element_ref(0);
  BinaryKey free_key;
  ASSERT_TRUE(free_key.generate_random_between(k1, BinaryKey::create_value_one()));
  const std::int64_t fresh = doc.use_object_manager().get_planned_ref();
  const int elem = static_cast<int>(elem_id());
  const int point = ClassDescription<TestPoint>::use().get_class_id();

  struct Case {
    const char *what;
    std::function<int()> op;
    int code;
  };
  const Case cases[] = {
      {"insert at a taken key", [&] { return arr.insert_no_notification(k0, fresh, elem, true); },
       Err_VM_ARRAY_KEY_EXISTS},
      {"insert of a live reference", [&] { return arr.insert_no_notification(free_key, r0, elem, true); },
       Err_VM_REF_EXISTS},
      {"insert of class id 0", [&] { return arr.insert_no_notification(free_key, fresh, 0, true); },
       Err_VM_BAD_TYPE},
      {"insert of an undeclared class", [&] { return arr.insert_no_notification(free_key, fresh, 100000, false); },
       Err_VM_BAD_TYPE},
      {"insert of a foreign class", [&] { return arr.insert_no_notification(free_key, fresh, point, true); },
       Err_VM_ARRAY_BAD_ELEMENT_TYPE},
      {"erase of a missing key", [&] { return arr.erase_no_notification(free_key, r0, true); },
       Err_VM_ARRAY_KEY_DOES_NOT_EXIST},
      {"erase naming another element", [&] { return arr.erase_no_notification(k1, r0, true); },
       Err_VM_ARRAY_KEY_DOES_NOT_EXIST},
      {"erase of a box that holds elements",
       [&] { return root._box_arr.erase_no_notification(root._box_arr.get_element_key(0), box.get_ref(), true); },
       Err_VM_ARRAY_OBJECT_CANNOT_BE_RELEASED},
      {"move of a missing key", [&] { return arr.move_no_notification(&arr, free_key, free_key, true); },
       Err_VM_ARRAY_KEY_DOES_NOT_EXIST},
      {"move to a taken key", [&] { return arr.move_no_notification(&arr, k1, k0, true); },
       Err_VM_ARRAY_KEY_EXISTS},
      {"move to an array of boxes", [&] { return arr.move_no_notification(&root._box_arr, free_key, k0, true); },
       Err_VM_ARRAY_BAD_ELEMENT_TYPE},
      {"move to no array", [&] { return arr.move_no_notification(nullptr, free_key, k0, true); },
       Err_VM_ARRAY_BAD_ELEMENT_TYPE},
  };
  const std::size_t objects_before = [&] {
    std::size_t n = 0;
    for (auto it = doc.use_object_manager().begin(); it != doc.use_object_manager().end(); ++it) {
      ++n;
    }
    return n;
  }();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.op(), c.code);
    EXPECT_EQ(arr.size(FindMask_ALL), 2u);
    EXPECT_EQ(root._box_arr.size(FindMask_ALL), 1u);
    EXPECT_FALSE(root.is_invalid());
    EXPECT_EQ(doc.use_object_manager().get_planned_ref(), fresh);
  }
  std::size_t objects_after = 0;
  for (auto it = doc.use_object_manager().begin(); it != doc.use_object_manager().end(); ++it) {
    ++objects_after;
  }
  EXPECT_EQ(objects_after, objects_before);
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Array, NoNotificationEraseThenInsertOfTheSameKeyBringsTheElementBack) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  Args args = elem_args(2.0, 9);
  auto it = arr.insert(arr.end(), args);
  TestElem *element = &*it;
  const std::int64_t a = element->get_ref();
  doc.commit();
  const BinaryKey key = arr.get_element_key(0);

  EXPECT_EQ(arr.erase_no_notification(key, a, true), 0);
  EXPECT_EQ(arr.size(FindMask_CUR), 0u);
  EXPECT_EQ(arr.size(FindMask_REMOVED), 1u);
  EXPECT_EQ(arr.erase_no_notification(key, a, true), Err_VM_ARRAY_KEY_DOES_NOT_EXIST);
  EXPECT_EQ(arr.insert_no_notification(key, a, static_cast<int>(elem_id()), true), 0);
  EXPECT_EQ(arr.size(FindMask_RESIDENT), 1u);
  EXPECT_EQ(arr.size(FindMask_ALL), 1u);
  EXPECT_EQ(&arr.front(), element);
  EXPECT_EQ(static_cast<std::int64_t>(arr.front()._value), 9);
  EXPECT_FALSE(arr.did_value_change());
  EXPECT_EQ(arr.insert_no_notification(key, a, static_cast<int>(elem_id()), true), Err_VM_ARRAY_KEY_EXISTS);
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Array, NoNotificationMoveAndInsertFollowTheStates) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());
  doc.commit();
  const BinaryKey k0 = arr.get_element_key(0);
  BinaryKey k1;
  ASSERT_TRUE(k1.generate_random_between(k0, BinaryKey::create_value_one()));

  EXPECT_EQ(arr.move_no_notification(&arr, k1, k0, true), 0);
  EXPECT_EQ(refs(arr, FindMask_REMOVED), std::vector<std::int64_t>{a});
  EXPECT_EQ(refs(arr, FindMask_ADDED), std::vector<std::int64_t>{a});
  // Moving back turns the old entry resident again and drops the added one.
  EXPECT_EQ(arr.move_no_notification(&arr, k0, k1, true), 0);
  EXPECT_EQ(arr.size(FindMask_ALL), 1u);
  EXPECT_EQ(arr.size(FindMask_RESIDENT), 1u);
  EXPECT_FALSE(arr.did_value_change());

  // A fresh element under a free key.
  const std::int64_t fresh = doc.use_object_manager().get_planned_ref();
  EXPECT_EQ(arr.insert_no_notification(k1, fresh, static_cast<int>(elem_id()), true), 0);
  EXPECT_EQ(refs(arr, FindMask_NATURAL), (std::vector<std::int64_t>{a, fresh}));
  EXPECT_TRUE(doc.get_object(fresh)->was_inited());
  EXPECT_TRUE(doc.commit().empty());
  EXPECT_EQ(doc.get_object(fresh)->get_order(), 1u);
}

TEST(Array, ViewsIteratorsAndSearch) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  std::vector<std::int64_t> r;
  for (std::int64_t v = 1; v <= 4; ++v) {
    Args args = elem_args(0.0, v * 10);
    r.push_back(arr.insert(arr.end(), args)->get_ref());
  }
  doc.commit();
  arr.erase(r[1]);

  auto it = arr.begin(FindMask_CUR);
  it += 2;
  EXPECT_EQ(it->get_ref(), r[3]);
  it -= 1;
  EXPECT_EQ(it->get_ref(), r[2]);
  --it;
  EXPECT_EQ(it->get_ref(), r[0]);
  auto end = arr.end(FindMask_CUR);
  ++end; // stays at the end
  EXPECT_EQ(end, arr.end(FindMask_CUR));
  std::vector<std::int64_t> back;
  for (auto rit = arr.rbegin(FindMask_ALL); rit != arr.rend(FindMask_ALL); ++rit) {
    back.push_back(rit->get_ref());
  }
  EXPECT_EQ(back, (std::vector<std::int64_t>{r[3], r[2], r[1], r[0]}));
  EXPECT_EQ(arr.front().get_ref(), r[0]);
  EXPECT_EQ(arr.back().get_ref(), r[3]);
  EXPECT_EQ(arr[1].get_ref(), r[2]);
  EXPECT_EQ(arr.find(arr[1])->get_ref(), r[2]);
  auto found = arr.find([](const TestElem &e) { return e._value == 40; });
  EXPECT_EQ(found->get_ref(), r[3]);
  EXPECT_EQ(arr.find([](const TestElem &e) { return e._value == 20; }), arr.end());
  // The erased element is still in the old view, its members reset by the erase.
  const std::int64_t gone = r[1];
  auto old = arr.find([gone](const TestElem &e) { return e.get_ref() == gone; }, FindMask_ALL);
  ASSERT_NE(old, arr.end(FindMask_ALL));
  EXPECT_TRUE(old.was_removed());
  EXPECT_EQ(old->_value, 0);
  const Array<TestElem> &carr = arr;
  Array<TestElem>::const_iterator cit = arr.begin();
  EXPECT_EQ(cit, carr.begin());
  EXPECT_EQ(carr.size(), 3u);
  EXPECT_FALSE(carr.empty());
  EXPECT_THROW(arr[3], std::runtime_error);
  arr.clear();
  EXPECT_TRUE(arr.empty());
  EXPECT_THROW(arr.front(), std::runtime_error);
  doc.commit();
  EXPECT_EQ(arr.size(FindMask_ALL), 0u);
}

TEST(Array, MasterDefaultsAnswerNeutralValues) {
  TestDocument doc;
  // A bare master, as the registry's basic type describes it.
  ArrayMaster &master = doc.use_root()._elem_arr;
  EXPECT_EQ(master.get_element_class_id(), static_cast<int>(elem_id()));
  EXPECT_EQ(master.size(FindMask_ALL), 0u);
  EXPECT_EQ(master.broadcast_order_change(), 0);
}

TEST(Array, EraseOfARangeStopsAtItsEnd) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  std::vector<std::int64_t> r;
  for (int i = 0; i < 4; ++i) {
    r.push_back(arr.insert(arr.end(), elem_cdm()));
  }
  doc.commit();
  auto first = arr.begin();
  ++first;
  auto last = first;
  last += 2;
  arr.erase(first, last);
  EXPECT_EQ(refs(arr, FindMask_CUR), (std::vector<std::int64_t>{r[0], r[3]}));
  EXPECT_EQ(refs(arr, FindMask_REMOVED), (std::vector<std::int64_t>{r[1], r[2]}));
  const Bytes tx = doc.commit();
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  EXPECT_EQ(code.compile(), 0);
  EXPECT_EQ(code.get_nbr_opcodes(), 2u);
}

TEST(Array, IncomingInsertUnderAGoneEntryOfAnotherElementKeepsTheNewElementReachable) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());
  doc.commit();
  const BinaryKey key = arr.get_element_key(0);
  ASSERT_EQ(arr.erase_no_notification(key, a, true), 0);
  const std::int64_t other = doc.use_object_manager().get_planned_ref();
  ASSERT_EQ(arr.insert_no_notification(key, other, static_cast<int>(elem_id()), true), 0);
  EXPECT_EQ(refs(arr, FindMask_CUR), std::vector<std::int64_t>{other});
  EXPECT_TRUE(arr.begin().was_added());
  doc.commit();
  EXPECT_EQ(refs(arr, FindMask_ALL), std::vector<std::int64_t>{other});
  EXPECT_EQ(doc.get_object(a), nullptr);
}

// References by index, one look-up each.
std::vector<std::int64_t> indexed_refs(const ArrayMaster &arr) {
  std::vector<std::int64_t> out;
  for (unsigned i = 0; i < arr.size(FindMask_NATURAL); ++i) {
    out.push_back(arr.get_element_ref(i));
  }
  return out;
}

TEST(Array, ElementRefsListTheNaturalViewInOrderInOnePass) {
  TestDocument doc;
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  const std::int64_t a = arr.insert(arr.end(), elem_cdm());
  const std::int64_t b = arr.insert(arr.end(), elem_cdm());
  const std::int64_t c = arr.insert(arr.begin(), elem_cdm());
  doc.commit();
  arr.erase(b);
  std::vector<std::int64_t> listed = {7}; // appended to, not replaced
  arr.get_element_refs(listed);
  EXPECT_EQ(listed, (std::vector<std::int64_t>{7, c, a}));
  EXPECT_EQ(indexed_refs(arr), (std::vector<std::int64_t>{c, a}));
  bool seen = false;
  doc._observer = [&](Object &) {
    // In the post phase the natural view still holds the erased element.
    std::vector<std::int64_t> in_post;
    arr.get_element_refs(in_post);
    EXPECT_EQ(in_post, (std::vector<std::int64_t>{c, a, b}));
    EXPECT_EQ(indexed_refs(arr), in_post);
    seen = true;
  };
  doc.commit();
  EXPECT_TRUE(seen);
  std::vector<std::int64_t> none;
  static_cast<const ArrayMaster &>(doc.use_root()._box_arr).get_element_refs(none);
  EXPECT_TRUE(none.empty());
}

// --- References taken from under the local user ------------------------------

TEST(Array, TheLastFreeReferencesOfTheRangeAreUsedThenAnInsertFailsCleanly) {
  TestDocument doc; // user 3, thread 1
  Array<TestElem> &arr = doc.use_root()._elem_arr;
  doc.commit();
  // A forged element leaves room for exactly one more element at the top of
  // this user's and thread's range.
  const std::int64_t range_end = SeedGenerator::get(3, 2) - 1;
  const std::int64_t nbr_ref = elem_cdm().get_nbr_ref();
  MachineCode::Buffer forged;
  BinaryKey key;
  ASSERT_TRUE(key.generate_random_between(BinaryKey(), BinaryKey::create_value_one()));
  MachineCode::build_array_insert(forged, arr.get_ref(), key, range_end - 2 * nbr_ref, elem_id());
  doc.set_controller(DocumentBase::Controller_NETWORK_EXT);
  {
    VirtualMachine &vm = doc.use_virtual_machine();
    VirtualMachine::Run run(vm);
    vm.set_mode_safe();
    vm.set_mode_direction(1);
    MachineCode code(forged.data(), static_cast<std::uint32_t>(forged.size()));
    ASSERT_EQ(vm.compile(code), 0);
    ASSERT_EQ(vm.execute(code), 0);
  }
  doc.commit();
  ASSERT_EQ(arr.size(), 1u);
  EXPECT_EQ(doc.use_object_manager().get_planned_ref(), range_end - nbr_ref);

  Args args = elem_args(1.0, 7);
  auto it = arr.insert(arr.end(), args);
  ASSERT_TRUE(it != arr.end(FindMask_CUR));
  EXPECT_EQ(it->get_ref(), range_end - nbr_ref);
  EXPECT_FALSE(doc.commit().empty());
  EXPECT_EQ(doc.use_object_manager().get_planned_ref(), range_end);

  kiv::test::LogCapture cap;
  Args more = elem_args(2.0, 8);
  EXPECT_TRUE(arr.insert(arr.end(), more) == arr.end(FindMask_CUR)); // no exception
  EXPECT_EQ(arr.insert(arr.end(), elem_cdm()), 0);
  EXPECT_EQ(static_cast<ArrayMaster &>(arr).push_back(elem_cdm()), 0);
  EXPECT_TRUE(cap.contains("Array::insert(): No free reference; nothing inserted."));
  EXPECT_TRUE(doc.commit().empty());
  EXPECT_EQ(arr.size(), 2u);
}

} // namespace
