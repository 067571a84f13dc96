#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/tx/VirtualMachine.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <random>
#include <string>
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

// Each post phase walks the dependencies: an element gone for good takes its
// own with it, so the walk does not grow with every element ever made.
TEST(Collection, AnElementGoneForGoodLeavesNoDependencyBehind) {
  struct Case {
    int erased; // the first elements erased
    std::size_t left;
  };
  for (const Case c : {Case{0, 3}, Case{1, 2}, Case{3, 0}}) {
    SCOPED_TRACE(c.erased);
    TestDocument doc;
    Collection<TestElem> &coll = doc.use_root()._elem_coll;
    std::vector<std::int64_t> refs_made;
    for (double position : {1.0, 2.0, 3.0}) {
      refs_made.push_back(insert_at(coll, position));
      coll.add_dependency(*doc.get_object(refs_made.back()));
    }
    doc.commit();
    EXPECT_EQ(doc.get_dependency_cnt(), 3u);
    for (int i = 0; i < c.erased; ++i) {
      coll.erase(refs_made[static_cast<std::size_t>(i)]);
    }
    doc.commit();
    EXPECT_EQ(doc.get_dependency_cnt(), c.left);
    if (c.left >= 2) {
      // The ones left still re-sort their collection.
      coll.front()._position = 5.0;
      doc.commit();
      EXPECT_EQ(refs(coll, FindMask_NATURAL).back(), refs_made[static_cast<std::size_t>(c.erased)]);
    }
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

TEST(Collection, CurrentRefsAscendLeavingOutTheRemovedOnes) {
  TestDocument doc;
  Collection<TestElem> &coll = doc.use_root()._elem_coll;
  const std::int64_t a = insert_at(coll, 3.0);
  const std::int64_t b = insert_at(coll, 2.0);
  const std::int64_t c = insert_at(coll, 1.0);
  doc.commit();
  coll.erase(b);
  const std::int64_t d = insert_at(coll, 0.5);
  std::vector<std::int64_t> listed{42}; // appended to
  coll.get_cur_refs_ascending(listed);
  EXPECT_EQ(listed, (std::vector<std::int64_t>{42, a, c, d}));
  std::vector<std::int64_t> natural = refs(coll, FindMask_NATURAL);
  std::sort(natural.begin(), natural.end());
  EXPECT_EQ(std::vector<std::int64_t>(listed.begin() + 1, listed.end()), natural);
  doc.commit();
}

// A box that holds boxes: collections without an operator<, numbered in
// list order, between which plain boxes move.
class TestCrate : public TestBox {
public:
  explicit TestCrate(DocumentBase &document) : TestBox(document), _box_coll(document) {}
  void ctor(Args &) {}
  static void declare() {
    static const bool declared = [] {
      kiv::vorl::test::declare_test_schema();
      ClassDescription<TestCrate> &cdm = ClassDescription<TestCrate>::use();
      cdm.set_name("kiv.test.CollectionCrate");
      cdm.inherit<TestBox>();
      cdm.push_var_desc(&TestCrate::_box_coll, "_box_coll");
      ClassDescManager::declare(cdm);
      return true;
    }();
    (void)declared;
  }

  Collection<TestBox> _box_coll;
};

std::string snapshot(TestDocument &doc) {
  std::string text;
  DataStreamOutput out;
  out.set_mem_output(text);
  DocumentWriter writer(doc, true);
  EXPECT_EQ(writer.write(out), 0);
  EXPECT_EQ(out.close(), 0);
  return text;
}

// Runs the change recorded so far backwards, as a revert does.
void run_backwards(TestDocument &doc) {
  const Bytes tx = doc.use_transaction();
  if (tx.empty()) {
    return;
  }
  VirtualMachine &vm = doc.use_virtual_machine();
  VirtualMachine::Run run(vm);
  vm.set_mode_no_fault();
  vm.set_mode_direction(-1);
  MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
  ASSERT_EQ(vm.compile(code), 0);
  ASSERT_EQ(vm.execute(code), 0);
}

// Current entries are numbered 0, 1, ... in list order (in sort order for
// sorted collections).
template <class T> void expect_numbered(const Collection<T> &coll, FindMask mask) {
  std::uint32_t index = 0;
  for (auto it = coll.begin(mask); it != coll.end(mask); ++it) {
    EXPECT_EQ(it->get_order(), index) << "element " << it->get_ref() << " of " << coll.get_ref();
    EXPECT_EQ(it->get_parent_ptr(), &coll);
    ++index;
  }
}

TEST(Collection, ManyMarksTakenBackBeforeASynchronisationStillLeaveNothingBehind) {
  TestDocument doc;
  Collection<TestBox> &coll = doc.use_root()._box_coll;
  for (int i = 0; i < 3; ++i) {
    coll.insert(ClassDescription<TestBox>::use());
  }
  doc.commit();
  // Each round marks a box and takes the mark back: far more than the
  // collection would list for its next synchronisation.
  for (int round = 0; round < 500; ++round) {
    for (auto it = coll.begin(); it != coll.end(); ++it) {
      it->_level = 1;
      it->_level = 0;
    }
  }
  EXPECT_FALSE(doc.use_root().is_invalid());
  coll.front()._level = 7;
  const std::int64_t added = coll.insert(ClassDescription<TestBox>::use());
  doc.commit();
  EXPECT_EQ(coll.size(FindMask_ALL), coll.size(FindMask_RESIDENT));
  EXPECT_EQ(coll.size(FindMask_RESIDENT), 4u);
  EXPECT_EQ(doc.get_object(added)->get_order(), 3u);
  EXPECT_EQ(coll.front()._level, 7);
  for (auto it = doc.use_object_manager().begin(); it != doc.use_object_manager().end(); ++it) {
    EXPECT_FALSE(it.get_object_ptr()->is_invalid()) << "object " << it.get_ref();
  }
  expect_numbered(coll, FindMask_NATURAL);
}

TEST(Collection, PositionsWithoutASortFollowTheListThroughErasesRevivalsAndMoves) {
  struct Case {
    const char *what;
    std::function<void(Collection<TestBox> &, std::vector<std::int64_t> &)> edit;
    bool order_changed;
  };
  const auto erase_at = [](Collection<TestBox> &coll, std::vector<std::int64_t> &want, std::size_t i) {
    coll.erase(want[i]);
    want.erase(want.begin() + static_cast<std::ptrdiff_t>(i));
  };
  const Case cases[] = {
      {"erase in the middle", [&](auto &coll, auto &want) { erase_at(coll, want, 2); }, true},
      {"erase the last", [&](auto &coll, auto &want) { erase_at(coll, want, 5); }, false},
      {"two erases, the later one first",
       [&](auto &coll, auto &want) {
         erase_at(coll, want, 4);
         erase_at(coll, want, 1);
       },
       true},
      {"erase and bring back in one change",
       [&](auto &coll, auto &want) {
         const int box_id = ClassDescription<TestBox>::use().get_class_id();
         ASSERT_EQ(coll.erase_no_notification(want[2], true), 0);
         ASSERT_EQ(coll.insert_no_notification(want[2], box_id, true), 0);
       },
       true}, // its position was taken and given back
      {"erase, insert, erase the new one",
       [&](auto &coll, auto &want) {
         erase_at(coll, want, 0);
         const std::int64_t fresh = coll.insert(ClassDescription<TestBox>::use());
         coll.erase(fresh);
       },
       true},
      {"insert after an erase",
       [&](auto &coll, auto &want) {
         erase_at(coll, want, 3);
         want.push_back(coll.insert(ClassDescription<TestBox>::use()));
       },
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TestDocument doc;
    Collection<TestBox> &coll = doc.use_root()._box_coll;
    std::vector<std::int64_t> want;
    for (int i = 0; i < 6; ++i) {
      want.push_back(coll.insert(ClassDescription<TestBox>::use()));
    }
    doc.commit();
    const std::vector<std::int64_t> before = want;
    c.edit(coll, want);
    bool seen = false;
    doc._observer = [&](Object &) {
      seen = true;
      expect_numbered(coll, FindMask_CUR);
      EXPECT_EQ(coll.did_child_order_change(), c.order_changed);
      for (std::int64_t ref : before) {
        if (std::find(want.begin(), want.end(), ref) == want.end()) {
          EXPECT_EQ(doc.get_object(ref)->get_order(), Object::NO_ORDER);
        }
      }
    };
    doc.commit();
    EXPECT_TRUE(seen);
    EXPECT_EQ(refs(coll, FindMask_NATURAL), want);
    expect_numbered(coll, FindMask_NATURAL);
  }
}

TEST(Collection, AnElementMovedAwayKeepsThePositionItsNewCollectionGaveIt) {
  TestCrate::declare();
  TestDocument doc;
  TestRoot &root = doc.use_root();
  root._box_coll.insert(ClassDescription<TestCrate>::use());
  auto &crate = dynamic_cast<TestCrate &>(root._box_coll.front());
  const std::int64_t box = crate._box_coll.insert(ClassDescription<TestBox>::use());
  Collection<TestElem> &inner = crate._elem_coll;
  insert_at(root._elem_coll, 1.0);
  const std::int64_t elem = insert_at(inner, 2.0);
  doc.commit();
  // The sources come after the destinations in the post phase.
  ASSERT_GT(inner.get_ref(), root._elem_coll.get_ref());
  ASSERT_GT(crate._box_coll.get_ref(), root._box_coll.get_ref());

  root._elem_coll.move(inner, inner.begin());
  root._box_coll.move(crate._box_coll, crate._box_coll.begin());
  bool seen = false;
  doc._observer = [&](Object &) {
    seen = true;
    EXPECT_EQ(doc.get_object(elem)->get_order(), 1u);
    EXPECT_EQ(doc.get_object(box)->get_order(), 1u);
  };
  doc.commit();
  EXPECT_TRUE(seen);
  EXPECT_EQ(doc.get_object(elem)->get_order(), 1u);
  EXPECT_EQ(doc.get_object(box)->get_order(), 1u);
  expect_numbered(root._elem_coll, FindMask_NATURAL);
  expect_numbered(root._box_coll, FindMask_NATURAL);
}

// Random edits of sorted and unsorted collections (inserts, erases, moves
// across collections, member changes), each change committed or run
// backwards first. After every post phase no mark is left, every entry is
// resident and every element has its place; a change run backwards leaves
// the document text as it was.
TEST(Collection, RandomEditsLeaveNoMarkAndNumberEveryElement) {
  TestCrate::declare();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  ::testing::Test::RecordProperty("seed", static_cast<int>(seed & 0x7FFFFFFF));
  std::mt19937 rnd(seed);
  const auto pick = [&rnd](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rnd); };

  TestDocument doc;
  TestRoot &root = doc.use_root();
  for (int i = 0; i < 2; ++i) {
    root._box_coll.insert(ClassDescription<TestCrate>::use());
  }
  doc.commit();
  std::vector<TestCrate *> crates;
  for (auto it = root._box_coll.begin(); it != root._box_coll.end(); ++it) {
    crates.push_back(&dynamic_cast<TestCrate &>(*it));
  }
  // Collections of plain boxes; the crates stay where they are.
  std::vector<Collection<TestBox> *> box_colls{&root._box_coll, &crates[0]->_box_coll, &crates[1]->_box_coll};

  const auto plain_boxes = [&] {
    std::vector<std::pair<Collection<TestBox> *, TestBox *>> out;
    for (Collection<TestBox> *coll : box_colls) {
      for (auto it = coll->begin(FindMask_CUR); it != coll->end(FindMask_CUR); ++it) {
        if (dynamic_cast<TestCrate *>(&*it) == nullptr) {
          out.emplace_back(coll, &*it);
        }
      }
    }
    return out;
  };
  const auto elem_colls = [&] {
    std::vector<Collection<TestElem> *> out{&root._elem_coll, &crates[0]->_elem_coll, &crates[1]->_elem_coll};
    for (const auto &[coll, box] : plain_boxes()) {
      out.push_back(&box->_elem_coll);
    }
    return out;
  };
  const auto elems = [&] {
    std::vector<std::pair<Collection<TestElem> *, TestElem *>> out;
    for (Collection<TestElem> *coll : elem_colls()) {
      for (auto it = coll->begin(FindMask_CUR); it != coll->end(FindMask_CUR); ++it) {
        out.emplace_back(coll, &*it);
      }
    }
    return out;
  };
  const auto check_numbers = [&](FindMask mask) {
    for (Collection<TestBox> *coll : box_colls) {
      expect_numbered(*coll, mask);
    }
    for (Collection<TestElem> *coll : elem_colls()) {
      expect_numbered(*coll, mask);
      const TestElem *prev = nullptr;
      for (auto it = coll->begin(mask); it != coll->end(mask); ++it) {
        EXPECT_FALSE(prev != nullptr && *it < *prev) << "element " << it->get_ref() << " out of order";
        prev = &*it;
      }
    }
  };
  doc._observer = [&](Object &) { check_numbers(FindMask_CUR); };

  for (int round = 0; round < 400 && !::testing::Test::HasFailure(); ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const std::string before = snapshot(doc);
    const std::size_t edit_cnt = 1 + pick(4);
    for (std::size_t e = 0; e < edit_cnt; ++e) {
      switch (pick(8)) {
      case 0: {
        Args args;
        args.push(static_cast<std::int64_t>(pick(100)));
        box_colls[pick(box_colls.size())]->insert(args);
        break;
      }
      case 1: {
        const auto boxes = plain_boxes();
        if (!boxes.empty()) {
          const auto &[coll, box] = boxes[pick(boxes.size())];
          coll->erase(coll->find(*box));
        }
        break;
      }
      case 2: {
        const auto boxes = plain_boxes();
        if (!boxes.empty()) {
          const auto &[coll, box] = boxes[pick(boxes.size())];
          box_colls[pick(box_colls.size())]->move(*coll, coll->find(*box));
        }
        break;
      }
      case 3: {
        const auto colls = elem_colls();
        insert_at(*colls[pick(colls.size())], static_cast<double>(pick(10)));
        break;
      }
      case 4: {
        const auto all = elems();
        if (!all.empty()) {
          const auto &[coll, elem] = all[pick(all.size())];
          coll->erase(coll->find(*elem));
        }
        break;
      }
      case 5: {
        const auto all = elems();
        const auto colls = elem_colls();
        if (!all.empty()) {
          const auto &[coll, elem] = all[pick(all.size())];
          colls[pick(colls.size())]->move(*coll, coll->find(*elem));
        }
        break;
      }
      case 6: {
        const auto all = elems();
        if (!all.empty()) {
          all[pick(all.size())].second->_value = static_cast<std::int64_t>(pick(3));
        }
        break;
      }
      default: {
        const auto boxes = plain_boxes();
        if (!boxes.empty()) {
          boxes[pick(boxes.size())].second->_level = static_cast<std::int64_t>(pick(3));
        }
        break;
      }
      }
    }
    const bool backwards = pick(4) == 0;
    if (backwards) {
      run_backwards(doc);
    }
    doc.commit();
    if (backwards) {
      EXPECT_EQ(snapshot(doc), before);
    }
    check_numbers(FindMask_ALL);
    for (auto it = doc.use_object_manager().begin(); it != doc.use_object_manager().end(); ++it) {
      ASSERT_FALSE(it.get_object_ptr()->is_invalid()) << "object " << it.get_ref();
    }
    for (Collection<TestBox> *coll : box_colls) {
      EXPECT_EQ(coll->size(FindMask_ALL), coll->size(FindMask_RESIDENT));
    }
    for (Collection<TestElem> *coll : elem_colls()) {
      EXPECT_EQ(coll->size(FindMask_ALL), coll->size(FindMask_RESIDENT));
    }
  }
}

// --- References taken from under the local user ------------------------------

// Runs tx as another user's transaction, then the post phase.
void run_external(TestDocument &doc, const MachineCode::Buffer &tx) {
  doc.set_controller(DocumentBase::Controller_NETWORK_EXT);
  {
    VirtualMachine &vm = doc.use_virtual_machine();
    VirtualMachine::Run run(vm);
    vm.set_mode_safe();
    vm.set_mode_direction(1);
    MachineCode code(tx.data(), static_cast<std::uint32_t>(tx.size()));
    ASSERT_EQ(vm.compile(code), 0);
    ASSERT_EQ(vm.execute(code), 0);
  }
  doc.commit();
}

TEST(Collection, AnInsertWithNoFreeReferenceLeftFailsCleanlyAndChangesNothing) {
  TestDocument doc; // user 3, thread 1
  Collection<TestElem> &coll = doc.use_root()._elem_coll;
  doc.commit();
  // A forged element (or one of a stored document) on the last references of
  // this user's and thread's range, running past its end.
  const std::int64_t range_end = SeedGenerator::get(3, 2) - 1;
  MachineCode::Buffer forged;
  MachineCode::build_collection_insert(forged, coll.get_ref(), range_end - 1, static_cast<std::uint32_t>(elem_id()));
  run_external(doc, forged);
  ASSERT_EQ(coll.size(), 1u);
  EXPECT_EQ(doc.use_object_manager().get_planned_ref(), range_end);
  const std::string before = snapshot(doc);
  kiv::test::LogCapture cap;
  Args args;
  args.push(1.0).push(std::int64_t{5});
  EXPECT_TRUE(coll.insert(args) == coll.end(FindMask_CUR)); // no exception
  EXPECT_EQ(static_cast<CollectionMaster &>(coll).insert(elem_cdm()), 0);
  EXPECT_TRUE(doc.use_transaction().empty());
  EXPECT_TRUE(cap.contains("ObjectManager::plan_free_ref(): No free reference left for user 3 thread 1."));
  EXPECT_TRUE(cap.contains("Collection::insert(): No free reference; nothing inserted."));
  EXPECT_TRUE(doc.commit().empty());
  EXPECT_EQ(coll.size(), 1u);
  EXPECT_EQ(snapshot(doc), before);
}

} // namespace
