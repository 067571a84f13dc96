#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectManager.h"

#include <gtest/gtest.h>

namespace {

using kiv::vorl::Args;
using kiv::vorl::ClassDescription;
using kiv::vorl::ObjectRefMaster;
using kiv::vorl::test::append_be;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using Bytes = kiv::vorl::DocumentBase::Bytes;

Bytes ref_set(std::int64_t ref, std::int64_t new_val, std::int64_t old_val) {
  Bytes b{0x71};
  append_be(b, static_cast<std::uint64_t>(ref), 8);
  append_be(b, static_cast<std::uint64_t>(new_val), 8);
  append_be(b, static_cast<std::uint64_t>(old_val), 8);
  return b;
}

// An element created under the root outside any container, and recycled
// again at the end so that the document's release finds nothing loose.
struct LooseElem {
  explicit LooseElem(TestDocument &doc) : _doc(doc) {
    auto &om = doc.use_object_manager();
    const std::int64_t ref = om.get_planned_ref();
    _elem_ptr = dynamic_cast<TestElem *>(om.create(ClassDescription<TestElem>::use(), &doc.use_root(), ref));
  }
  ~LooseElem() {
    if (!_recycled_flag) {
      recycle();
    }
    _doc.enable_post(true);
    _doc.use_object_manager().empty_recycle_bin();
    _doc.enable_post(false);
  }
  void recycle() {
    _doc.use_object_manager().recycle(_elem_ptr);
    _recycled_flag = true;
  }
  TestDocument &_doc;
  TestElem *_elem_ptr = nullptr;
  bool _recycled_flag = false;
};

TEST(ObjectRef, NullOnAReferenceRecordsZeroAsNewAndTheOldReference) {
  TestDocument doc;
  auto &elem_ref = doc.use_root()._elem_ref;
  elem_ref = std::int64_t{12};
  doc.commit();
  elem_ref = static_cast<const TestElem *>(nullptr);
  EXPECT_EQ(doc.commit(), ref_set(elem_ref.get_ref(), 0, 12));
  EXPECT_EQ(static_cast<TestElem *>(elem_ref), nullptr);
  EXPECT_EQ(elem_ref.get(), 0);
}

TEST(ObjectRef, AssignmentRecordsUnlessTheReferenceIsHeld) {
  struct Case {
    std::int64_t start;
    std::int64_t assigned;
  };
  const Case cases[] = {{0, 5}, {5, 0}, {5, 5}, {0, 0}, {-3, 3}};
  for (const Case &c : cases) {
    TestDocument doc;
    auto &elem_ref = doc.use_root()._elem_ref;
    elem_ref = c.start;
    doc.commit();
    elem_ref = c.assigned;
    const Bytes expected = c.start == c.assigned ? Bytes() : ref_set(elem_ref.get_ref(), c.assigned, c.start);
    EXPECT_EQ(doc.commit(), expected) << c.start << " := " << c.assigned;
    EXPECT_EQ(elem_ref.get_old_ref(), c.assigned);
  }
}

TEST(ObjectRef, PointerIsTheTargetOnlyWhenItExistsAndHasTheClass) {
  TestDocument doc;
  auto &root = doc.use_root();
  auto &elem_ref = root._elem_ref;
  LooseElem loose(doc);
  ASSERT_NE(loose._elem_ptr, nullptr);

  elem_ref = loose._elem_ptr;
  EXPECT_EQ(static_cast<TestElem *>(elem_ref), loose._elem_ptr);
  EXPECT_EQ(elem_ref.get(), loose._elem_ptr->get_ref());
  EXPECT_TRUE(elem_ref.did_ref_change());
  EXPECT_EQ(elem_ref.get_old_ptr(), nullptr);

  // Another class under the reference: the number is kept, the pointer is null.
  elem_ref = root._point.get_ref();
  EXPECT_EQ(static_cast<TestElem *>(elem_ref), nullptr);
  EXPECT_EQ(elem_ref.get(), root._point.get_ref());

  elem_ref = loose._elem_ptr;
  doc.commit();
  EXPECT_EQ(elem_ref.get_old_ptr(), loose._elem_ptr);
  EXPECT_FALSE(elem_ref.did_ref_change());

  // The target erased: null outside the post phase, the number unchanged.
  loose.recycle();
  EXPECT_EQ(static_cast<TestElem *>(elem_ref), nullptr);
  EXPECT_EQ(elem_ref.get(), loose._elem_ptr->get_ref());
  EXPECT_FALSE(elem_ref.did_ref_change());
  doc.enable_post(true);
  EXPECT_EQ(static_cast<TestElem *>(elem_ref), loose._elem_ptr);
  doc.enable_post(false);
}

TEST(ObjectRef, MasterFaceRecordsThroughCtorAndSetButNotSetRef) {
  TestDocument doc;
  auto &elem_ref = doc.use_root()._elem_ref;
  ObjectRefMaster &master = elem_ref;
  Args args;
  args.push(std::int64_t{77});
  master.ctor(args);
  EXPECT_EQ(master.get(), 77);
  EXPECT_EQ(doc.commit(), ref_set(elem_ref.get_ref(), 77, 0));
  master.set(78);
  EXPECT_EQ(doc.commit(), ref_set(elem_ref.get_ref(), 78, 77));
  master.set_ref(79);
  EXPECT_TRUE(elem_ref.did_ref_change());
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 1u);
  master.set_ref(78);
  EXPECT_EQ(doc.use_root().get_total_invalid_cnt(), 0u);
  EXPECT_TRUE(doc.commit().empty());
  elem_ref = 0;
  EXPECT_EQ(doc.commit(), ref_set(elem_ref.get_ref(), 0, 78));
  elem_ref = 78;
  doc.commit();
  elem_ref.backup();
  EXPECT_EQ(doc.commit(), ref_set(elem_ref.get_ref(), 0, 78));
}

} // namespace
