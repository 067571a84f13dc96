#include "SnapTestDoc.h"

#include "kiv/lurn/SeqInfoParamLocation.h"
#include "kiv/lurn/SeqInfoPattern.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using kiv::smev::ParamScope;

TEST(SeqInfoParamLocation, ValidityDependsOnTheScope) {
  struct Case {
    int _scope;
    std::int32_t _element;
    std::int32_t _index;
    bool _valid;
  };
  const Case cases[] = {
      {0, 0, 0, true},  {0, 1, 0, false}, {0, 0, -1, false}, {1, 3, 2, true},  {4, 0, 0, true},
      {3, -1, 0, false}, {5, 7, 0, true},  {5, 0, 0, false},  {6, -1, 1, false}, {7, 0, 0, false},
      {-1, 0, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c._scope);
    EXPECT_EQ(SeqInfoParamLocation(static_cast<ParamScope>(c._scope), c._element, c._index).is_valid(), c._valid);
  }
  EXPECT_FALSE(SeqInfoParamLocation().is_valid());
  const SeqInfoParamLocation loc(kiv::smev::ParamScope_DATA_NOTE_IN, 4, 2);
  EXPECT_EQ(SeqInfoParamLocation(loc, 9), SeqInfoParamLocation(kiv::smev::ParamScope_DATA_NOTE_IN, 9, 2));
  EXPECT_TRUE(SeqInfoParamLocation(kiv::smev::ParamScope_GLOBAL, 0, 9) <
              SeqInfoParamLocation(kiv::smev::ParamScope_AUDIO_IN, 0, 0));
}

TEST(SeqInfoPattern, ANewPatternIsUnswungWithEmptyMaps) {
  SnapTestDoc t;
  const std::int32_t pat_id = t.add_pattern();
  SeqInfoPattern pat(pat_id, SnapTestDoc::id(t._p), t._core);
  EXPECT_EQ(pat.get_id(), pat_id);
  EXPECT_EQ(pat.get_swing_resol(), SwingResol_BEAT);
  EXPECT_EQ(pat.get_swing_pos(), 0.5);
  EXPECT_TRUE(pat.use_pat_unique_map().empty());
  EXPECT_TRUE(pat.use_chased_note_map().empty());
  EXPECT_EQ(pat.use_param_map().use_curve_tst(SeqInfoParamLocation(kiv::smev::ParamScope_GLOBAL, 0, 0)), nullptr);
}

TEST(SeqInfoPattern, ReplicasAtHalfSwingEqualTheBaseAndAreMarkedSwung) {
  SnapTestDoc t;
  const std::int32_t pat_id = t.add_pattern();
  ASSERT_EQ(t.pat(pat_id).set_duration(4.0), Err_OK);
  t.add_note(pat_id, 0.5, 1.0);
  SnapTestDoc::add_param(t.add_port(pat_id, kiv::smev::ParamScope_GLOBAL, 0), 0,
                         make_curve({{0.5, ParamPoint::Type_CURVE}, {1.5, ParamPoint::Type_BREAK}}));
  SeqInfoPattern pat(t.snap().use_pattern(pat_id));
  const SeqInfoPattern::PatUniqueSPtr replica = pat.create_or_update_swing(-2.0, 4, false);
  EXPECT_TRUE(replica->_activity.is_swinged());
  EXPECT_TRUE(replica->_param_map.is_swinged());
  EXPECT_EQ(replica->_activity.use_note_list(), pat.use_activity().use_note_list());
  EXPECT_EQ(replica->_activity.use_evt_list(), pat.use_activity().use_evt_list());
  EXPECT_EQ(replica->_param_map.use_map(), pat.use_param_map().use_map());
}

TEST(SeqInfoPattern, ASwungReplicaMovesItsEventsAndCurves) {
  SnapTestDoc t;
  const std::int32_t pat_id = t.add_pattern();
  ASSERT_EQ(t.pat(pat_id).set_duration(4.0), Err_OK);
  ASSERT_EQ(t.pat(pat_id).set_swing(SwingResol_BEAT, 0.75), Err_OK);
  t.add_note(pat_id, 0.5, 1.0);
  SnapTestDoc::add_param(t.add_port(pat_id, kiv::smev::ParamScope_GLOBAL, 0), 0,
                         make_curve({{0.5, ParamPoint::Type_BREAK}}));
  SeqInfoPattern pat(t.snap().use_pattern(pat_id));
  EXPECT_EQ(pat.get_swing_pos(), 0.75);
  const SeqInfoPattern::PatUniqueSPtr replica = pat.create_or_update_swing(0.0, 4, false);
  const double swung = TimeConv::apply_swing_to_beats(0.5, 0.0, 4, SwingResol_BEAT, 0.75);
  EXPECT_EQ(replica->_activity.get_note_on_timestamp(0), swung);
  const SeqInfoParamLocation loc(kiv::smev::ParamScope_GLOBAL, 0, 0);
  EXPECT_EQ(replica->_param_map.use_curve(loc).get_point(0).get_timestamp(), swung);
  EXPECT_EQ(pat.use_param_curve(loc).get_point(0).get_timestamp(), 0.5);
}

TEST(SeqInfoPattern, AnExistingKeyGivesTheSameReplicaForcedOrNot) {
  SnapTestDoc t;
  const std::int32_t pat_id = t.add_pattern();
  SeqInfoPattern pat(t.snap().use_pattern(pat_id));
  const SeqInfoPattern::PatUniqueSPtr a = pat.create_or_update_swing(0.0, 4, false);
  EXPECT_EQ(pat.create_or_update_swing(0.0, 4, false).get(), a.get());
  EXPECT_EQ(pat.create_or_update_swing(0.0, 4, true).get(), a.get());
  EXPECT_TRUE(pat.is_swinged_replica_existing(0.0, 4));
  EXPECT_FALSE(pat.is_swinged_replica_existing(0.0, 8));

  // Denominator first: (5, 4) before (0, 8).
  pat.create_or_update_swing(0.0, 8, false);
  pat.create_or_update_swing(5.0, 4, false);
  std::vector<std::pair<double, int>> keys;
  for (const auto &entry : pat.use_pat_unique_map()) {
    keys.emplace_back(entry.first._bar_ref_beat, entry.first._timesig_den);
  }
  EXPECT_EQ(keys, (std::vector<std::pair<double, int>>{{0.0, 4}, {5.0, 4}, {0.0, 8}}));

  const SeqInfoPattern::PatUniqueIdSet used = {SeqInfoPattern::PatUniqueId(0.0, 4),
                                               SeqInfoPattern::PatUniqueId(0.0, 8)};
  EXPECT_TRUE(pat.has_more_swinged_replicas_than(used));
  pat.remove_unused_swinged_replicas(used);
  EXPECT_FALSE(pat.has_more_swinged_replicas_than(used));
  EXPECT_EQ(pat.use_pat_unique_map().size(), 2u);
  pat.remove_swing(0.0, 8);
  EXPECT_FALSE(pat.is_swinged_replica_existing(0.0, 8));
  pat.clear_swinged_replicas();
  EXPECT_TRUE(pat.use_pat_unique_map().empty());
}

TEST(SeqInfoPattern, UpdatingReplacesReplicasInsteadOfChangingThem) {
  SnapTestDoc t;
  const std::int32_t pat_id = t.add_pattern();
  SeqInfoPattern pat(t.snap().use_pattern(pat_id));
  const SeqInfoPattern::PatUniqueSPtr old_replica = pat.create_or_update_swing(0.0, 4, false);
  t.add_note(pat_id, 0.25, 0.5);
  pat.update();
  const SeqInfoPattern::PatUniqueSPtr new_replica = pat.create_or_update_swing(0.0, 4, false);
  EXPECT_NE(new_replica.get(), old_replica.get());
  EXPECT_EQ(old_replica->_activity.use_evt_list().get_nbr_elt(), 0);
  EXPECT_EQ(new_replica->_activity.use_evt_list().get_nbr_elt(), 3);
}

TEST(SeqInfoPattern, ChasedEventsExistOnlyForTapePlugins) {
  SnapTestDoc t;
  const std::int32_t normal = t.add_pattern();
  const std::int32_t tape = t.add_pattern(true);
  t.add_note(normal, 0.0, 0.5);
  const std::int32_t n0 = t.add_note(tape, 0.0, 0.5);
  const std::int32_t n1 = t.add_note(tape, 0.5, 0.25);
  EXPECT_TRUE(t.snap().use_pattern(normal).use_chased_note_map().empty());
  const SeqInfoPattern::ChasedNoteMap &map = t.snap().use_pattern(tape).use_chased_note_map();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(0).get_note_id(), n0);
  EXPECT_EQ(map.at(1).get_note_id(), n1);
  EXPECT_EQ(map.at(1).get_nbr_param_evt(), 0);
}

} // namespace
