#include "kiv/vorl/object/TravelerObjectBackup.h"

#include "TestSchema.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectTravelAgency.h"
#include "kiv/vorl/object/TravelerObjectCollector.h"
#include "kiv/vorl/object/TravelerSlaughterWitness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kiv::vorl {
namespace {

using namespace kiv::vorl::test;

std::int64_t add_elem(TestDocument &doc, Array<TestElem> &arr, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  auto it = arr.insert(arr.end(), args);
  (void)doc;
  return it->get_ref();
}

TEST(TravelerObjectBackup, ResetsEveryMemberThroughTheTransaction) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  const std::int64_t ref = add_elem(doc, root._elem_arr, 2.5, 42);
  doc.commit();
  auto *elem = doc.get_object<TestElem>(ref);
  ASSERT_NE(elem, nullptr);
  ASSERT_EQ(static_cast<std::int64_t>(elem->_value), 42);

  TravelerObjectBackup backup(doc);
  ObjectTravelAgency(doc).travel(ref, ObjectTravelAgency::Flag_DEPTH_FIRST, backup);
  EXPECT_EQ(static_cast<std::int64_t>(elem->_value), 0);
  EXPECT_EQ(static_cast<double>(elem->_position), 0.0);
  // One set for each member that held a non-default value.
  const DocumentBase::Bytes tx = doc.commit();
  ASSERT_FALSE(tx.empty());
  EXPECT_TRUE(std::find(tx.begin(), tx.end(), 0x11) != tx.end());
  EXPECT_TRUE(std::find(tx.begin(), tx.end(), 0x31) != tx.end());
}

TEST(ObjectTravelAgency, WalkWithContainersEntersArrayElementsInOrder) {
  TestDocument doc;
  TestRoot &root = doc.use_root();
  const std::int64_t first = add_elem(doc, root._elem_arr, 1.0, 1);
  const std::int64_t second = add_elem(doc, root._elem_arr, 2.0, 2);
  doc.commit();

  TravelerObjectCollector collector;
  ObjectTravelAgency(doc).travel(root.get_ref(), ObjectTravelAgency::Flag_FOLLOW_CONTAINERS, collector);
  const std::vector<std::int64_t> &refs = collector.get_ref_arr();
  const auto pos = [&refs](std::int64_t ref) { return std::find(refs.begin(), refs.end(), ref) - refs.begin(); };
  ASSERT_LT(pos(first), static_cast<long>(refs.size()));
  ASSERT_LT(pos(second), static_cast<long>(refs.size()));
  EXPECT_EQ(refs.front(), root.get_ref());
  EXPECT_LT(pos(root._elem_arr.get_ref()), pos(first));
  // The first element's sub-tree (itself, then its members), then the second.
  EXPECT_EQ(pos(first + 1), pos(first) + 1);
  EXPECT_LT(pos(first + 3), pos(second));
  // The plain range walk does not enter containers.
  TravelerObjectCollector plain;
  ObjectTravelAgency(doc).travel(root.get_ref(), 0, plain);
  EXPECT_EQ(std::count(plain.get_ref_arr().begin(), plain.get_ref_arr().end(), first), 0);

  // A filled container keeps the sub-tree from being recycled.
  TravelerSlaughterWitness witness(doc);
  ObjectTravelAgency(doc).travel(root.get_ref(),
                                 ObjectTravelAgency::Flag_REVERSE | ObjectTravelAgency::Flag_FOLLOW_CONTAINERS, witness);
  EXPECT_FALSE(witness.is_total_mass_murder());
  EXPECT_FALSE(doc.use_object_manager().can_recycle(&root));
  EXPECT_TRUE(doc.use_object_manager().can_recycle(doc.get_object(first)));
}

} // namespace
} // namespace kiv::vorl
