#include "TestSchema.h"

#include "kiv/vorl/Args.h"
#include "kiv/vorl/ClassDescription.h"
#include "kiv/vorl/Err.h"
#include "kiv/vorl/MachineCode.h"
#include "kiv/vorl/ObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::TestBox;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::TestSubElem;
using Bytes = DocumentBase::Bytes;

const ClassDescriptionMaster &elem_cdm() { return ClassDescription<TestElem>::use(); }
int elem_id() { return elem_cdm().get_class_id(); }

template <class T> std::vector<std::int64_t> refs(const Collection<T> &coll, FindMask mask) {
  std::vector<std::int64_t> out;
  for (auto it = coll.begin(mask); it != coll.end(mask); ++it) {
    out.push_back(it->get_ref());
  }
  return out;
}

std::int64_t insert_at(Collection<TestElem> &coll, double position) {
  Args args;
  args.push(position).push(std::int64_t{0});
  return coll.insert(args)->get_ref();
}

std::size_t object_count(const DocumentBase &doc) {
  std::size_t n = 0;
  for (auto it = doc.use_object_manager().begin(); it != doc.use_object_manager().end(); ++it) {
    ++n;
  }
  return n;
}

TEST(Collection, KeepsInsertionOrderUntilThePostPhaseThenSortsByPosition) {
  TestDocument doc;
  Collection<TestElem> &coll = doc.use_root()._elem_coll;
  const std::int64_t p3 = insert_at(coll, 3.0);
  const std::int64_t p1 = insert_at(coll, 1.0);
  const std::int64_t p2 = insert_at(coll, 2.0);
  const std::int64_t p1b = insert_at(coll, 1.0); // a tie: ordered by reference
  EXPECT_EQ(refs(coll, FindMask_NATURAL), (std::vector<std::int64_t>{p3, p1, p2, p1b}));
  bool seen = false;
  doc._observer = [&](Object &) {
    EXPECT_EQ(refs(coll, FindMask_NATURAL), (std::vector<std::int64_t>{p1, p1b, p2, p3}));
    EXPECT_TRUE(coll.did_child_order_change());
    seen = true;
  };
  const Bytes tx = doc.commit();
  EXPECT_TRUE(seen);
  const std::vector<std::int64_t> sorted{p1, p1b, p2, p3};
  for (std::uint32_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(doc.get_object(sorted[i])->get_order(), i);
    EXPECT_EQ(coll.get_element_ref(i), sorted[i]);
  }
  EXPECT_EQ(coll.get_element_ref(4), 0);
  // Each insert, then the creation arguments' sets of the new element.
  Bytes expected;
  for (auto [ref, pos] : {std::pair{p3, 3.0}, {p1, 1.0}, {p2, 2.0}, {p1b, 1.0}}) {
    MachineCode::build_collection_insert(expected, coll.get_ref(), ref, static_cast<std::uint32_t>(elem_id()));
    MachineCode::build_float64_set(expected, ref + 1, 0.0, pos);
  }
  EXPECT_EQ(tx, expected);
}

TEST(Collection, APositionChangeAloneResortsThroughADependency) {
  struct Case {
    bool depends;
    bool resorted;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.depends);
    TestDocument doc;
    Collection<TestElem> &coll = doc.use_root()._elem_coll;
    const std::int64_t a = insert_at(coll, 1.0);
    const std::int64_t b = insert_at(coll, 2.0);
    if (c.depends) {
      coll.add_dependency(*doc.get_object(a));
      coll.add_dependency(*doc.get_object(b));
    }
    doc.commit();
    EXPECT_EQ(refs(coll, FindMask_NATURAL), (std::vector<std::int64_t>{a, b}));

    coll.front()._position = 5.0;
    doc.commit();
    const std::vector<std::int64_t> want = c.resorted ? std::vector<std::int64_t>{b, a} : std::vector<std::int64_t>{a, b};
    EXPECT_EQ(refs(coll, FindMask_NATURAL), want);
    EXPECT_EQ(doc.get_object(a)->get_order(), c.resorted ? 1u : 0u);
  }
}

TEST(Collection, ChangeStatesOfInsertEraseAndSynchronize) {
  TestDocument doc;
  Collection<TestElem> &coll = doc.use_root()._elem_coll;
  // Inserted and erased in one change: nothing left.
  insert_at(coll, 1.0);
  coll.erase(coll.begin());
  EXPECT_EQ(coll.size(FindMask_ALL), 0u);
  EXPECT_FALSE(coll.did_value_change());
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 0u);
  doc.commit();

  const std::int64_t a = insert_at(coll, 1.0);
  doc.commit();
  coll.erase(a);
  EXPECT_EQ(coll.size(FindMask_CUR), 0u);
  EXPECT_EQ(refs(coll, FindMask_REMOVED), std::vector<std::int64_t>{a});
  EXPECT_EQ(refs(coll, FindMask_ALL), std::vector<std::int64_t>{a});
  bool seen = false;
  doc._observer = [&](Object &) {
    EXPECT_EQ(refs(coll, FindMask_NATURAL), std::vector<std::int64_t>{a});
    EXPECT_EQ(doc.get_object(a)->get_order(), Object::NO_ORDER);
    EXPECT_TRUE(doc.get_object(a)->was_restored());
    seen = true;
  };
  const Bytes tx = doc.commit();
  EXPECT_TRUE(seen);
  EXPECT_EQ(coll.size(FindMask_ALL), 0u);
  Bytes expected;
  MachineCode::build_float64_set(expected, a + 1, 1.0, 0.0);
  MachineCode::build_collection_erase(expected, coll.get_ref(), a, static_cast<std::uint32_t>(elem_id()));
  EXPECT_EQ(tx, expected);
}

TEST(Collection, MoveToItselfRecordsNothingAndMoveElsewhereReparents) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Collection<TestElem> &coll = root._elem_coll;
  root._box_coll.insert(ClassDescription<TestBox>::use());
  Collection<TestElem> &inner = root._box_coll.front()._elem_coll;
  const std::int64_t a = insert_at(coll, 1.0);
  doc.commit();

  auto same = coll.move(coll, coll.begin());
  EXPECT_EQ(same, coll.begin());
  EXPECT_TRUE(doc.commit().empty());

  auto it = inner.move(coll, coll.begin());
  EXPECT_EQ(it->get_ref(), a);
  EXPECT_EQ(doc.get_object(a)->get_parent_ptr(), &inner);
  EXPECT_EQ(refs(coll, FindMask_REMOVED), std::vector<std::int64_t>{a});
  const Bytes tx = doc.commit();
  Bytes expected;
  MachineCode::build_collection_move(expected, coll.get_ref(), a, inner.get_ref());
  EXPECT_EQ(tx, expected);
  EXPECT_EQ(refs(inner, FindMask_ALL), std::vector<std::int64_t>{a});
  EXPECT_EQ(coll.size(FindMask_ALL), 0u);
}

TEST(Collection, EraseByReferenceAfterMovingAwayAndBackTakesTheCurrentEntry) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Collection<TestElem> &coll = root._elem_coll;
  root._box_coll.insert(ClassDescription<TestBox>::use());
  Collection<TestElem> &inner = root._box_coll.front()._elem_coll;
  const std::int64_t a = insert_at(coll, 1.0);
  doc.commit();
  inner.move(coll, coll.begin());
  coll.move(inner, inner.begin());
  // A stale removed entry and the current added one.
  EXPECT_EQ(coll.size(FindMask_ALL), 2u);

  coll.erase(a);
  EXPECT_EQ(coll.size(FindMask_CUR), 0u);
  EXPECT_EQ(coll.size(FindMask_REMOVED), 1u);
  doc.commit();
  EXPECT_EQ(doc.get_object(a), nullptr);
  EXPECT_EQ(coll.size(FindMask_ALL), 0u);
}

TEST(Collection, NoNotificationRefusalsChangeNothing) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Collection<TestElem> &coll = root._elem_coll;
  const std::int64_t a = insert_at(coll, 1.0);
  root._box_coll.insert(ClassDescription<TestBox>::use());
  TestBox &box = root._box_coll.front();
  insert_at(box._elem_coll, 1.0);
  doc.commit();

  const std::int64_t fresh = doc.use_object_manager().get_planned_ref();
  const int box_id = ClassDescription<TestBox>::use().get_class_id();
  Object *element = doc.get_object(a);
  struct Case {
    const char *what;
    std::function<int()> op;
    int code;
  };
  const Case cases[] = {
      {"insert of an element already there", [&] { return coll.insert_no_notification(a, elem_id(), true); },
       Err_VM_COLLECTION_OBJECT_EXISTS},
      {"insert of class id 0", [&] { return coll.insert_no_notification(fresh, 0, true); }, Err_VM_BAD_TYPE},
      {"insert of an undeclared class", [&] { return coll.insert_no_notification(fresh, -5, false); },
       Err_VM_BAD_TYPE},
      {"insert of a foreign class", [&] { return coll.insert_no_notification(fresh, box_id, true); },
       Err_VM_COLLECTION_BAD_ELEMENT_TYPE},
      {"insert under reference 0", [&] { return coll.insert_no_notification(0, elem_id(), true); },
       Err_VM_BAD_ACCESS},
      {"erase of a missing element", [&] { return coll.erase_no_notification(fresh, true); },
       Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST},
      {"erase of a box that holds elements",
       [&] { return root._box_coll.erase_no_notification(box.get_ref(), true); },
       Err_VM_COLLECTION_OBJECT_CANNOT_BE_RELEASED},
      {"move of an element held elsewhere",
       [&] { return coll.move_no_notification(&coll, &box._elem_coll.front(), true); },
       Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST},
      {"move of no element", [&] { return coll.move_no_notification(&coll, nullptr, true); },
       Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST},
      {"move to a collection of boxes", [&] { return coll.move_no_notification(&root._box_coll, element, true); },
       Err_VM_COLLECTION_BAD_ELEMENT_TYPE},
      {"move to no collection", [&] { return coll.move_no_notification(nullptr, element, true); },
       Err_VM_COLLECTION_BAD_ELEMENT_TYPE},
      {"move to a collection that holds it", [&] { return coll.move_no_notification(&coll, element, true); },
       Err_VM_COLLECTION_OBJECT_EXISTS},
  };
  const std::size_t objects_before = object_count(doc);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.op(), c.code);
    EXPECT_EQ(coll.size(FindMask_ALL), 1u);
    EXPECT_EQ(root._box_coll.size(FindMask_ALL), 1u);
    EXPECT_FALSE(root.is_invalid());
    EXPECT_EQ(object_count(doc), objects_before);
  }
  EXPECT_TRUE(doc.commit().empty());
}

TEST(Collection, NoNotificationEditsFollowTheStates) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Collection<TestElem> &coll = root._elem_coll;
  root._box_coll.insert(ClassDescription<TestBox>::use());
  Collection<TestElem> &inner = root._box_coll.front()._elem_coll;
  const std::int64_t a = insert_at(coll, 4.0);
  doc.commit();
  Object *element = doc.get_object(a);

  // Erase and bring back in one change: the same object, resident again.
  EXPECT_EQ(coll.erase_no_notification(a, true), 0);
  EXPECT_EQ(coll.erase_no_notification(a, true), Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST);
  EXPECT_EQ(coll.insert_no_notification(a, elem_id(), true), 0);
  EXPECT_EQ(&coll.front(), element);
  EXPECT_EQ(coll.size(FindMask_RESIDENT), 1u);
  EXPECT_EQ(coll.front()._position, 4.0);
  EXPECT_FALSE(coll.did_value_change());

  // Away and back.
  EXPECT_EQ(coll.move_no_notification(&inner, element, true), 0);
  EXPECT_EQ(element->get_parent_ptr(), &inner);
  EXPECT_EQ(refs(inner, FindMask_ADDED), std::vector<std::int64_t>{a});
  EXPECT_EQ(inner.move_no_notification(&coll, element, true), 0);
  EXPECT_EQ(coll.size(FindMask_RESIDENT), 1u);
  EXPECT_EQ(inner.size(FindMask_ALL), 0u);
  EXPECT_FALSE(coll.did_value_change());

  const std::int64_t fresh = doc.use_object_manager().get_planned_ref();
  EXPECT_EQ(coll.insert_no_notification(fresh, ClassDescription<TestSubElem>::use().get_class_id(), true), 0);
  EXPECT_TRUE(doc.get_object(fresh)->was_inited());
  EXPECT_TRUE(doc.commit().empty());
  EXPECT_EQ(refs(coll, FindMask_NATURAL), (std::vector<std::int64_t>{fresh, a}));
}

TEST(Collection, ItemizerYieldsOneClassAndSurvivesErasingTheCurrentElement) {
  TestDocument doc;
  Collection<TestElem> &coll = doc.use_root()._elem_coll;
  std::vector<std::int64_t> subs;
  for (int i = 0; i < 6; ++i) {
    if (i % 2 == 0) {
      insert_at(coll, i);
    } else {
      subs.push_back(coll.insert(ClassDescription<TestSubElem>::use()));
    }
  }
  doc.commit();

  std::vector<std::int64_t> seen;
  for (ItemizerDyn<Collection<TestElem>, TestSubElem> itm(coll, FindMask_NATURAL); itm.loop();) {
    seen.push_back(itm->get_ref());
    Collection<TestElem>::iterator pos = itm;
    EXPECT_EQ(&*pos, &*itm);
    coll.erase(pos);
  }
  EXPECT_EQ(seen, subs);
  EXPECT_EQ(coll.size(FindMask_CUR), 3u);

  ItemizerDyn<Collection<TestElem>, TestSubElem> none(coll, FindMask_CUR);
  EXPECT_FALSE(none.loop());
  EXPECT_FALSE(none.loop());
  doc.commit();
}

TEST(Collection, ViewsAndClear) {
  TestDocument doc;
  Collection<TestElem> &coll = doc.use_root()._elem_coll;
  const std::int64_t a = insert_at(coll, 1.0);
  const std::int64_t b = insert_at(coll, 2.0);
  const std::int64_t c = insert_at(coll, 3.0);
  doc.commit();
  coll.erase(b);
  std::vector<std::int64_t> back;
  for (auto it = coll.rbegin(FindMask_CUR); it != coll.rend(FindMask_CUR); ++it) {
    back.push_back(it->get_ref());
  }
  EXPECT_EQ(back, (std::vector<std::int64_t>{c, a}));
  auto it = coll.end(FindMask_CUR);
  --it;
  EXPECT_EQ(it->get_ref(), c);
  --it;
  EXPECT_EQ(it->get_ref(), a);
  EXPECT_EQ(coll.front().get_ref(), a);
  EXPECT_EQ(coll.back().get_ref(), c);
  EXPECT_EQ(coll.find(coll.back())->get_ref(), c);
  EXPECT_EQ(coll.find([](const TestElem &e) { return e._position == 3.0; })->get_ref(), c);
  const Collection<TestElem> &ccoll = coll;
  EXPECT_EQ(ccoll.size(), 2u);
  EXPECT_EQ(ccoll.get_element_class_id(), elem_id());
  coll.clear();
  EXPECT_TRUE(coll.empty());
  EXPECT_THROW(coll.front(), std::runtime_error);
  doc.commit();
  EXPECT_EQ(coll.size(FindMask_ALL), 0u);
}

TEST(Collection, ElementRefsListTheNaturalViewInOrderInOnePass) {
  TestDocument doc;
  Collection<TestElem> &coll = doc.use_root()._elem_coll;
  const std::int64_t a = insert_at(coll, 3.0);
  const std::int64_t b = insert_at(coll, 2.0);
  const std::int64_t c = insert_at(coll, 1.0);
  doc.commit();
  coll.erase(b);
  std::vector<std::int64_t> listed;
  coll.get_element_refs(listed);
  EXPECT_EQ(listed, (std::vector<std::int64_t>{c, a}));
  std::vector<std::int64_t> indexed;
  for (unsigned i = 0; i < coll.size(FindMask_NATURAL); ++i) {
    indexed.push_back(coll.get_element_ref(i));
  }
  EXPECT_EQ(indexed, listed);
  bool seen = false;
  doc._observer = [&](Object &) {
    std::vector<std::int64_t> in_post;
    coll.get_element_refs(in_post);
    // The erased element is still there; its position was reset by the erase.
    std::vector<std::int64_t> indexed_in_post;
    for (unsigned i = 0; i < coll.size(FindMask_NATURAL); ++i) {
      indexed_in_post.push_back(coll.get_element_ref(i));
    }
    EXPECT_EQ(in_post, indexed_in_post);
    EXPECT_EQ(in_post.size(), 3u);
    EXPECT_NE(std::find(in_post.begin(), in_post.end(), b), in_post.end());
    seen = true;
  };
  doc.commit();
  EXPECT_TRUE(seen);
}

} // namespace
