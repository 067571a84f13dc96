#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::TestBox;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::TestShade;
using kiv::vorl::test::TestShade_DARK;
using kiv::vorl::test::TestSubElem;
using Bytes = DocumentBase::Bytes;

TestElem &add_elem(Collection<TestElem> &coll, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return *coll.insert(args);
}

TestElem &add_elem(Array<TestElem> &arr, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return *arr.insert(arr.end(), args);
}

TestBox &add_box(Collection<TestBox> &coll, std::int64_t level) {
  Args args;
  args.push(level);
  return *coll.insert(args);
}

TEST(ObjectMold, PastedReferencesFollowTheCopyInsideAndKeepTheirTargetOutside) {
  enum Pick { INSIDE, OUTSIDE, NOTHING };
  for (Pick pick : {INSIDE, OUTSIDE, NOTHING}) {
    SCOPED_TRACE(pick);
    TestDocument doc;
    TestRoot &root = doc.use_root();
    TestElem &outside = add_elem(root._elem_arr, 0.5, 77);
    TestBox &box = add_box(root._box_coll, 3);
    TestElem &inside = add_elem(box._elem_coll, 1.5, 11);
    box._pick = pick == INSIDE ? &inside : pick == OUTSIDE ? &outside : nullptr;
    doc.commit();

    ObjectMold mold(box);
    EXPECT_EQ(&mold.get_cdm(), &ClassDescription<TestBox>::use());
    auto it = root._box_coll.paste(mold);
    ASSERT_NE(it, root._box_coll.end(FindMask_CUR));
    TestBox &copy = *it;
    EXPECT_NE(copy.get_ref(), box.get_ref());
    EXPECT_EQ(copy._level, 3);
    ASSERT_EQ(copy._elem_coll.size(), 1u);
    TestElem &copied = copy._elem_coll.front();
    EXPECT_NE(copied.get_ref(), inside.get_ref());
    EXPECT_EQ(copied._position, 1.5);
    EXPECT_EQ(copied._value, 11);
    const std::int64_t want = pick == INSIDE ? copied.get_ref() : pick == OUTSIDE ? outside.get_ref() : 0;
    EXPECT_EQ(copy._pick.get(), want);
    // The source is untouched.
    EXPECT_EQ(box._pick.get(), pick == INSIDE ? inside.get_ref() : pick == OUTSIDE ? outside.get_ref() : 0);
    const Bytes tx = doc.commit();
    ASSERT_FALSE(tx.empty());
    EXPECT_EQ(tx[0], 0x62); // the paste is recorded, insert first
  }
}

TEST(ObjectMold, TwoPastesMakeIndependentCopies) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  TestBox &box = add_box(root._box_coll, 1);
  box._pick = &add_elem(box._elem_coll, 2.0, 5);
  doc.commit();
  ObjectMold mold(box);

  TestBox &first = *root._box_coll.paste(mold);
  TestBox &second = *root._box_coll.paste(mold);
  EXPECT_NE(first.get_ref(), second.get_ref());
  ASSERT_EQ(first._elem_coll.size(), 1u);
  ASSERT_EQ(second._elem_coll.size(), 1u);
  EXPECT_EQ(first._pick.get(), first._elem_coll.front().get_ref());
  EXPECT_EQ(second._pick.get(), second._elem_coll.front().get_ref());
  first._elem_coll.front()._value = 9;
  EXPECT_EQ(second._elem_coll.front()._value, 5);
  doc.commit();
  EXPECT_EQ(root._box_coll.size(), 3u);
}

TEST(ObjectMold, ArrayPasteKeepsElementOrderWithNewKeysAndFillsTheTranslations) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  Array<TestBox> &boxes = root._box_arr;
  TestBox &box = *boxes.insert(boxes.end(), Args::_none);
  std::vector<std::int64_t> src;
  for (std::int64_t v = 1; v <= 3; ++v) {
    src.push_back(add_elem(box._elem_arr, 0.0, v).get_ref());
  }
  doc.commit();
  std::vector<BinaryKey> src_keys;
  for (unsigned i = 0; i < 3; ++i) {
    src_keys.push_back(box._elem_arr.get_element_key(i));
  }

  ObjectMold mold(box);
  ObjectMold::TranslationList translations;
  auto it = boxes.paste(boxes.end(), mold, translations);
  ASSERT_NE(it, boxes.end(FindMask_CUR));
  TestBox &copy = *it;
  ASSERT_EQ(copy._elem_arr.size(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(copy._elem_arr[i]._value, static_cast<std::int64_t>(i + 1));
    EXPECT_NE(copy._elem_arr.get_element_key(i), src_keys[i]);
  }
  ASSERT_FALSE(translations.empty());
  EXPECT_EQ(translations.front(), std::make_pair(box.get_ref(), copy.get_ref()));
  // Each element's pair maps it to its copy; member pairs follow their owner.
  for (unsigned i = 0; i < 3; ++i) {
    const std::pair<std::int64_t, std::int64_t> pair{src[i], copy._elem_arr[i].get_ref()};
    EXPECT_NE(std::find(translations.begin(), translations.end(), pair), translations.end()) << i;
  }
  const std::pair<std::int64_t, std::int64_t> level{box._level.get_ref(), copy._level.get_ref()};
  EXPECT_NE(std::find(translations.begin(), translations.end(), level), translations.end());
  doc.commit();
  EXPECT_EQ(boxes.size(), 2u);
}

TEST(ObjectMold, DataEntriesHoldTheObjectAndItsAncestorsByMemberPath) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  root._shade = TestShade_DARK;
  root._point._x = 2.5;
  const std::uint8_t name[] = {'r', 'o', 'o', 't'};
  root._name.set(name, sizeof(name));
  TestBox &box = add_box(root._box_coll, 8);
  Args args;
  args.push(4.0).push(std::int64_t{6}).push(true);
  auto &sub = static_cast<TestSubElem &>(*box._elem_coll.insert<TestSubElem>(args));
  root._elem_ref = &sub;
  doc.commit();

  ObjectMold mold(sub);
  // The element, its collection, the box (its grandparent), the box's
  // collection and the root.
  ASSERT_EQ(mold.get_data_list().size(), 5u);
  EXPECT_TRUE(mold.is_of_type<TestElem>());
  EXPECT_TRUE(mold.is_of_type<TestSubElem>());
  EXPECT_FALSE(mold.is_of_type<TestBox>());

  const ObjectMoldData &elem = mold.get<TestElem>();
  EXPECT_EQ(elem.get_ref(), sub.get_ref());
  EXPECT_EQ(elem.get_value(&TestElem::_position, "_position"), 4.0);
  EXPECT_EQ(elem.get_value(&TestElem::_value, "_value"), 6);
  EXPECT_TRUE(elem.get_value(&TestSubElem::_extra, "_extra"));

  const ObjectMoldData &box_data = mold.get<TestBox>();
  EXPECT_EQ(&box_data, std::next(mold.get_data_list().begin(), 2)->get());
  EXPECT_EQ(std::next(mold.get_data_list().begin())->get()->get_class_id(),
            static_cast<std::int32_t>(ClassDescManager::BasicTypeId_COLLECTION));
  EXPECT_EQ(box_data.get_value(&TestBox::_level, "_level"), 8);
  EXPECT_EQ(box_data.find_value("_elem_coll"), nullptr); // containers hold no value

  const ObjectMoldData &root_data = mold.get<TestRoot>();
  EXPECT_EQ(&root_data, mold.get_data_list().back().get());
  EXPECT_EQ(root_data.get_value(&TestRoot::_shade, "_shade"), TestShade_DARK);
  EXPECT_EQ(root_data.get_value(&TestRoot::_elem_ref, "_elem_ref"), sub.get_ref());
  EXPECT_EQ(root_data.get_value(&TestRoot::_name, "_name"), (std::vector<std::uint8_t>{'r', 'o', 'o', 't'}));
  const ObjectMoldData::Value *x = root_data.find_value("_point._x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->_f64, 2.5);
  EXPECT_EQ(x->_type, 4);
  EXPECT_EQ(root_data.find_value("_cue"), nullptr);
  EXPECT_EQ(root_data.get_value(&TestRoot::_count, "_missing"), 0);

  EXPECT_THROW(ObjectMold(box).get<TestSubElem>(), std::runtime_error);
  int carried = 3;
  EXPECT_EQ(mold.get_data<int>(), nullptr);
  mold.reset_data(&carried);
  EXPECT_EQ(mold.get_data<int>(), &carried);
}

TEST(ObjectMold, DataValuesAreKeptOncePerPathInPathOrder) {
  struct Case {
    std::vector<std::pair<std::string, std::int64_t>> added;
    std::vector<std::pair<std::string, std::int64_t>> held;
  };
  const Case cases[] = {
      {{}, {}},
      {{{"_b", 1}, {"_a", 2}, {"_c", 3}}, {{"_a", 2}, {"_b", 1}, {"_c", 3}}},
      {{{"_x", 1}, {"_x", 7}}, {{"_x", 7}}},
      {{{"_p._y", 1}, {"_p", 2}, {"_p._x", 3}, {"_p", 4}}, {{"_p", 4}, {"_p._x", 3}, {"_p._y", 1}}},
  };
  for (const Case &c : cases) {
    ObjectMoldData data(5, 1);
    for (const auto &[path, value] : c.added) {
      data.add_value(path, 3, value);
    }
    std::vector<std::pair<std::string, std::int64_t>> held;
    for (const auto &[path, value] : data.get_value_map()) {
      held.emplace_back(path, value._i64);
    }
    EXPECT_EQ(held, c.held);
    for (const auto &[path, value] : c.held) {
      const ObjectMoldData::Value *found = data.find_value(path);
      ASSERT_NE(found, nullptr) << path;
      EXPECT_EQ(found->_i64, value);
    }
    EXPECT_EQ(data.find_value("_"), nullptr);
    EXPECT_EQ(data.find_value("_z"), nullptr);
  }
  // A later value of another kind replaces the earlier one whole.
  ObjectMoldData data(5, 1);
  data.add_value("_v", 3, std::int64_t{9});
  data.add_value("_v", 4, 0.5);
  ASSERT_NE(data.find_value("_v"), nullptr);
  EXPECT_EQ(data.find_value("_v")->_type, 4);
  EXPECT_EQ(data.find_value("_v")->_i64, 0);
  EXPECT_EQ(data.find_value("_v")->_f64, 0.5);
}

TEST(ObjectMold, CompoundMembersAreAddressedFromTheOuterObject) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  root._point._y = -1.25;
  root._count = 12;
  doc.commit();
  ObjectMold mold(root);
  // Replaying the root onto itself changes nothing: every value is already held.
  mold.execute(doc, root.get_ref());
  EXPECT_TRUE(doc.commit().empty());

  ObjectMold::TranslationList translations;
  mold.execute(doc, root.get_ref(), translations);
  const std::pair<std::int64_t, std::int64_t> y{root._point._y.get_ref(), root._point._y.get_ref()};
  EXPECT_NE(std::find(translations.begin(), translations.end(), y), translations.end());
  EXPECT_EQ(translations.front(), std::make_pair(root.get_ref(), root.get_ref()));
}

} // namespace
