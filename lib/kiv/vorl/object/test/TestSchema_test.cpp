#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::vorl::Args;
using kiv::vorl::ClassDescription;
using kiv::vorl::ClassDescriptionMaster;
using kiv::vorl::Object;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestPoint;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::TestSubElem;

// Creates a TestSubElem under the root, outside any container, with args;
// recycles and destroys it again at the end.
struct CreatedSubElem {
  CreatedSubElem(TestDocument &doc, Args &args) : _doc(doc) {
    auto &om = doc.use_object_manager();
    _ref = om.get_planned_ref();
    _elem_ptr = dynamic_cast<TestSubElem *>(om.create(ClassDescription<TestSubElem>::use(), &doc.use_root(), _ref, args));
  }
  ~CreatedSubElem() {
    _doc.use_object_manager().recycle(_elem_ptr);
    _doc.enable_post(true);
    _doc.use_object_manager().empty_recycle_bin();
    _doc.enable_post(false);
  }
  TestDocument &_doc;
  std::int64_t _ref = 0;
  TestSubElem *_elem_ptr = nullptr;
};

TEST(TestSchema, MembersTakeSuccessiveReferencesAfterTheirOwner) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  EXPECT_EQ(root.get_ref(), 1);
  const Object *members[] = {&root._flag, &root._gain, &root._point, &root._point._x, &root._point._y};
  const std::int64_t offsets[] = {1, 4, 8, 9, 10};
  for (std::size_t i = 0; i < std::size(members); ++i) {
    EXPECT_EQ(members[i]->get_ref(), root.get_ref() + offsets[i]) << i;
  }
  EXPECT_EQ(root._point._x.get_parent_ptr(), &root._point);
  EXPECT_EQ(root._point.get_parent_ptr(), &root);

  const ClassDescriptionMaster &sub = ClassDescription<TestSubElem>::use();
  EXPECT_EQ(sub.get_nbr_ref(), ClassDescription<TestElem>::use().get_nbr_ref() + 1);
  EXPECT_EQ(sub.get_var_info_arr().back()._var_offset, 4);
  EXPECT_EQ(sub.get_super_cdm_ptr(), &ClassDescription<TestElem>::use());
  EXPECT_EQ(ClassDescription<TestPoint>::use().get_nbr_ref(), 3);
}

TEST(TestSchema, CreationArgumentsRunTheChainBaseFirstAndRewind) {
  TestDocument doc;
  Args args;
  args.push(2.5).push(std::int64_t{-4}).push(std::int64_t{5});
  CreatedSubElem created(doc, args);
  ASSERT_NE(created._elem_ptr, nullptr);
  const TestSubElem &elem = *created._elem_ptr;
  EXPECT_EQ(static_cast<double>(elem._position), 2.5);
  EXPECT_EQ(elem._value, -4);
  EXPECT_TRUE(elem._extra); // an integer 5 popped into a boolean
  EXPECT_EQ(args.get_read_pos(), 0u);
  // One set instruction per member given a value.
  EXPECT_EQ(doc.commit().size(), 25u + 25u + 11u);
}

TEST(TestSchema, EmptyArgumentsKeepEveryDefault) {
  TestDocument doc;
  CreatedSubElem created(doc, Args::_none);
  ASSERT_NE(created._elem_ptr, nullptr);
  EXPECT_EQ(static_cast<double>(created._elem_ptr->_position), 0.0);
  EXPECT_EQ(created._elem_ptr->_value, 0);
  EXPECT_FALSE(created._elem_ptr->_extra);
  EXPECT_TRUE(created._elem_ptr->_name.is_inline());
  EXPECT_TRUE(doc.commit().empty());
}

TEST(TestSchema, ElementsOrderByPositionThenReference) {
  TestDocument doc;
  Args first_args;
  first_args.push(1.0);
  Args second_args;
  second_args.push(1.0);
  CreatedSubElem first(doc, first_args);
  CreatedSubElem second(doc, second_args);
  ASSERT_LT(first._ref, second._ref);
  EXPECT_TRUE(*first._elem_ptr < *second._elem_ptr);
  EXPECT_FALSE(*second._elem_ptr < *first._elem_ptr);
  second._elem_ptr->_position = 0.5;
  EXPECT_TRUE(*second._elem_ptr < *first._elem_ptr);
}

TEST(TestSchema, CommitRunsThePostPhaseWithTheObserver) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  bool in_post = false;
  bool root_invalid = false;
  doc._observer = [&](Object &top) {
    in_post = doc.is_in_post();
    root_invalid = top.is_invalid();
  };
  root._count = 3;
  const auto tx = doc.commit();
  EXPECT_EQ(tx.size(), 25u);
  EXPECT_TRUE(in_post);
  EXPECT_TRUE(root_invalid);
  EXPECT_FALSE(doc.is_in_post());
  EXPECT_FALSE(root.is_invalid());
  EXPECT_EQ(doc.get_controller(), kiv::vorl::DocumentBase::Controller_NONE);
}

} // namespace
