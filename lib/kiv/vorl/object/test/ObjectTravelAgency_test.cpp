#include "kiv/vorl/object/ObjectTravelAgency.h"

#include "CoreTestClasses.h"
#include "kiv/vorl/object/TravelerSlaughterWitness.h"

#include <gtest/gtest.h>

namespace kiv::vorl {
namespace {

using namespace core_test;

class ObjectTravelAgencyTest : public ::testing::Test {
protected:
  void SetUp() override {
    declare_core_classes();
    doc.set_user_id("me", 1);
    root = dynamic_cast<CoreRoot *>(doc.use_object_manager().create_root(ClassDescription<CoreRoot>::use()));
    ASSERT_NE(root, nullptr);
  }
  void TearDown() override { doc.tear_down(); }

  std::vector<std::int64_t> walk(std::int64_t ref, unsigned flags) {
    TravelerObjectCollector collector;
    ObjectTravelAgency(doc).travel(ref, flags, collector);
    return collector.get_ref_arr();
  }

  CoreDoc doc{"me", 0};
  CoreRoot *root = nullptr;
};

TEST_F(ObjectTravelAgencyTest, WalkOrdersOverACompoundObject) {
  // Root 1; _p 2 with members 3, 4, 5; _q 6 with members 7, 8, 9.
  using V = std::vector<std::int64_t>;
  using A = ObjectTravelAgency;
  struct Case {
    const char *name;
    std::int64_t ref;
    unsigned flags;
    V refs;
  };
  const Case cases[] = {
      {"plain", 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"plain skip first", 2, A::Flag_SKIP_FIRST, {3, 4, 5}},
      {"plain reverse", 2, A::Flag_REVERSE, {5, 4, 3, 2}},
      {"plain reverse skip first", 2, A::Flag_REVERSE | A::Flag_SKIP_FIRST, {4, 3, 2}},
      {"depth first", 1, A::Flag_DEPTH_FIRST, {3, 4, 5, 2, 7, 8, 9, 6, 1}},
      {"depth first skip first", 1, A::Flag_DEPTH_FIRST | A::Flag_SKIP_FIRST, {4, 5, 2, 7, 8, 9, 6, 1}},
      {"reverse depth first", 1, A::Flag_REVERSE | A::Flag_DEPTH_FIRST, {1, 6, 9, 8, 7, 2, 5, 4, 3}},
      {"with containers", 1, A::Flag_FOLLOW_CONTAINERS, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"reverse with containers skip first", 2, A::Flag_REVERSE | A::Flag_FOLLOW_CONTAINERS | A::Flag_SKIP_FIRST,
       {5, 4, 3}},
      {"containers beat depth first", 2, A::Flag_FOLLOW_CONTAINERS | A::Flag_DEPTH_FIRST, {2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(walk(c.ref, c.flags), c.refs) << c.name;
  }
}

TEST_F(ObjectTravelAgencyTest, WalksFromAMissingObjectVisitNothing) {
  const unsigned modes[] = {0,
                            ObjectTravelAgency::Flag_REVERSE,
                            ObjectTravelAgency::Flag_DEPTH_FIRST,
                            ObjectTravelAgency::Flag_DEPTH_FIRST | ObjectTravelAgency::Flag_REVERSE,
                            ObjectTravelAgency::Flag_FOLLOW_CONTAINERS,
                            ObjectTravelAgency::Flag_FOLLOW_CONTAINERS | ObjectTravelAgency::Flag_REVERSE};
  for (unsigned flags : modes) {
    EXPECT_TRUE(walk(12345, flags).empty()) << flags;
    EXPECT_TRUE(walk(0, flags).empty()) << flags;
  }
}

TEST_F(ObjectTravelAgencyTest, SubTreeWithoutContainersMayBeRecycled) {
  TravelerSlaughterWitness witness(doc);
  ObjectTravelAgency(doc).travel(1, ObjectTravelAgency::Flag_REVERSE | ObjectTravelAgency::Flag_FOLLOW_CONTAINERS,
                                 witness);
  EXPECT_TRUE(witness.is_total_mass_murder());
}

} // namespace
} // namespace kiv::vorl
