#include "kiv/lurn/ActiveParamList.h"
#include "kiv/mem/test/CountingMemMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

using kiv::lurn::ActiveParamList;
using kiv::lurn::SeqInfoParamLocation;
using kiv::mem::mmgr::test::CountingMemMgr;
using kiv::smev::ParamScope_DATA_IN;
using kiv::smev::ParamScope_GLOBAL;

using Step = std::tuple<int, int, int, int>; // index, element, pattern, track

// The two-level walk, as the sequencer runs it.
std::vector<std::vector<Step>> walk(ActiveParamList &list) {
  std::vector<std::vector<Step>> outer;
  for (list.start_param(); list.is_rem_param(); list.iterate_param()) {
    std::vector<Step> inner;
    for (list.start_pat(); list.is_rem_pat(); list.iterate_pat()) {
      const auto &param = list.use_param();
      EXPECT_EQ(param.use_location(), list.use_param_loc());
      inner.emplace_back(param.use_location()._index, param.use_location()._element, param.get_act_pat_index(),
                         param.get_act_track_index());
    }
    outer.push_back(inner);
  }
  return outer;
}

TEST(ActiveParamList, GetsItsCellsWithItsMemoryManager) {
  CountingMemMgr mgr;
  ActiveParamList list;
  EXPECT_FALSE(list.is_valid());
  list.set_mem_mgr(&mgr);
  EXPECT_TRUE(list.is_valid());
  EXPECT_EQ(list.get_size(), 0);
  list.start_param();
  EXPECT_FALSE(list.is_rem_param());
}

TEST(ActiveParamList, AFlaggedEntryAddedAgainSurvivesTheSweep) {
  CountingMemMgr mgr;
  ActiveParamList list;
  list.set_mem_mgr(&mgr);
  const SeqInfoParamLocation loc(ParamScope_GLOBAL, 0, 3);
  ASSERT_NE(list.add(loc, 1, 0), nullptr);
  ASSERT_NE(list.add(loc, 1, 0), nullptr);
  EXPECT_EQ(list.get_size(), 1);
  EXPECT_TRUE(list.is_dirty());
  list.remove_deferred(loc, 1, 0);
  EXPECT_TRUE(list.add(loc, 1, 0)->is_to_be_removed() == false);
  list.remove_deferred(loc, 2, 0); // absent: nothing
  list.remove_all_flagged_param();
  EXPECT_EQ(list.get_size(), 1);
  EXPECT_FALSE(list.is_dirty());
  list.remove_deferred(loc, 1, 0);
  list.remove_all_flagged_param();
  EXPECT_EQ(list.get_size(), 0);
}

TEST(ActiveParamList, EntriesOfOneParameterAreWalkedTogether) {
  CountingMemMgr mgr;
  ActiveParamList list;
  list.set_mem_mgr(&mgr);
  const SeqInfoParamLocation a(ParamScope_DATA_IN, 2, 7);
  const SeqInfoParamLocation b(ParamScope_GLOBAL, 0, 9);
  list.add(a, 4, 1);
  list.add(b, 0, 0);
  list.add(a, 2, 1);
  list.add(a, 2, 0);
  list.terminate_modifications();
  const std::vector<std::vector<Step>> expected = {
      {{9, 0, 0, 0}},
      {{7, 2, 2, 0}, {7, 2, 2, 1}, {7, 2, 4, 1}},
  };
  EXPECT_EQ(walk(list), expected);

  // The outer step moves on without the inner walk.
  list.start_param();
  list.iterate_param();
  ASSERT_TRUE(list.is_rem_param());
  EXPECT_EQ(list.use_param_loc(), a);
  list.iterate_param();
  EXPECT_FALSE(list.is_rem_param());
}

TEST(ActiveParamList, RemovingAPatternOfATrackTakesAllItsEntriesOnly) {
  CountingMemMgr mgr;
  ActiveParamList list;
  list.set_mem_mgr(&mgr);
  for (int index = 0; index < 3; ++index) {
    list.add(SeqInfoParamLocation(ParamScope_GLOBAL, 0, index), 1, 0);
    list.add(SeqInfoParamLocation(ParamScope_GLOBAL, 0, index), 1, 1);
    list.add(SeqInfoParamLocation(ParamScope_GLOBAL, 0, index), 2, 0);
  }
  list.remove_deferred(1, 0);
  list.remove_all_flagged_param();
  EXPECT_EQ(list.get_size(), 6);
  for (const auto &inner : walk(list)) {
    for (const Step &step : inner) {
      EXPECT_FALSE(std::get<2>(step) == 1 && std::get<3>(step) == 0);
    }
  }
  // A copy walks the same; clearing empties.
  ActiveParamList copy(list);
  EXPECT_EQ(walk(copy), walk(list));
  list.clear();
  EXPECT_EQ(list.get_size(), 0);
  EXPECT_TRUE(walk(list).empty());
  EXPECT_EQ(copy.get_size(), 6);
}

} // namespace
