#include "SnapTestDoc.h"

#include "kiv/lurn/SeqInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

void expect_same_activity(const SeqInfoActivity &a, const SeqInfoActivity &b) { EXPECT_TRUE(a == b); }

void expect_same_pattern(const SeqInfoPattern &a, const SeqInfoPattern &b) {
  SCOPED_TRACE("pattern " + std::to_string(a.get_id()));
  EXPECT_EQ(a.get_plug_id(), b.get_plug_id());
  EXPECT_EQ(a.get_swing_resol(), b.get_swing_resol());
  EXPECT_EQ(a.get_swing_pos(), b.get_swing_pos());
  expect_same_activity(a.use_activity(), b.use_activity());
  EXPECT_TRUE(a.use_param_map().use_map() == b.use_param_map().use_map());
  ASSERT_EQ(a.use_chased_note_map().size(), b.use_chased_note_map().size());
  for (const auto &[index, chased] : a.use_chased_note_map()) {
    const SeqInfoChasedEvents &other = b.use_chased_note_map().at(index);
    EXPECT_EQ(chased.get_note_id(), other.get_note_id());
    EXPECT_EQ(chased.get_nbr_param_evt(), other.get_nbr_param_evt());
  }
}

void expect_same_track(const SeqInfoTrack &a, const SeqInfoTrack &b) {
  SCOPED_TRACE("track " + std::to_string(a.get_id()));
  EXPECT_EQ(a.get_plug_id(), b.get_plug_id());
  EXPECT_EQ(a.use_automated_param_list(), b.use_automated_param_list());
  ASSERT_EQ(a.get_nbr_ref(), b.get_nbr_ref());
  for (int index = 0; index < a.get_nbr_ref(); ++index) {
    const SeqInfoTrackRef &ra = a.use_ref(index);
    const SeqInfoTrackRef &rb = b.use_ref(index);
    EXPECT_TRUE(ra.is_same_info(rb)) << "reference " << ra.get_ref_id();
    ASSERT_NE(ra.use_swinged_replica().get(), nullptr);
    ASSERT_NE(rb.use_swinged_replica().get(), nullptr);
    expect_same_activity(ra.use_swinged_replica()->_activity, rb.use_swinged_replica()->_activity);
    EXPECT_TRUE(ra.use_swinged_replica()->_param_map.use_map() == rb.use_swinged_replica()->_param_map.use_map());
  }
}

// The published snapshot against one built afresh from the document.
void expect_same_as_fresh(SnapTestDoc &t) {
  const std::unique_ptr<SeqInfo> fresh = t._core.build_fresh_seq_info(SnapTestDoc::SAMPLE_FREQ);
  const SeqInfo &snap = t.snap();
  ASSERT_EQ(snap.use_track_map().size(), fresh->use_track_map().size());
  for (const auto &[track_id, track_sptr] : fresh->use_track_map()) {
    ASSERT_NE(snap.use_track_tst(track_id), nullptr);
    expect_same_track(snap.use_track(track_id), *track_sptr);
  }
  ASSERT_EQ(snap.use_plugin_map().size(), fresh->use_plugin_map().size());
  for (const auto &[plug_id, plug_sptr] : fresh->use_plugin_map()) {
    ASSERT_NE(snap.use_plugin_tst(plug_id), nullptr);
    const SeqInfoPlugin &plug = snap.use_plugin(plug_id);
    EXPECT_EQ(plug.use_autom_list(), plug_sptr->use_autom_list());
    EXPECT_EQ(snap.use_track_list_for_plug(plug_id), fresh->use_track_list_for_plug(plug_id));
    ASSERT_EQ(plug.use_pat_map().size(), plug_sptr->use_pat_map().size());
    for (const auto &[pat_id, pat_sptr] : plug_sptr->use_pat_map()) {
      ASSERT_NE(snap.use_pattern_tst(pat_id), nullptr);
      expect_same_pattern(snap.use_pattern(pat_id), *pat_sptr);
    }
  }
}

class Writer {
public:
  Writer(SnapTestDoc &t, unsigned seed) : _t(t), _rnd(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rnd); }
  bool chance(int percent) { return pick(100) < percent; }
  double beat(double lo, double hi) {
    // Quarter beats mostly, with out-of-range and odd values now and then.
    if (chance(5)) {
      return std::vector<double>{-1e9, 1e9, -0.5, 1e-6, 17.3}[static_cast<std::size_t>(pick(5))];
    }
    return lo + pick(static_cast<int>((hi - lo) * 4) + 1) * 0.25;
  }

  std::vector<std::int32_t> patterns() {
    std::vector<std::int32_t> list;
    for (LlciPluginPatList *pats : {&_t._pats, &_t._tape_pats}) {
      for (int pos = 0; pos < pats->get_nbr_patterns(); ++pos) {
        list.push_back(pats->get_pattern_id(pos));
      }
    }
    return list;
  }
  std::int32_t any_pattern() {
    const std::vector<std::int32_t> list = patterns();
    return list.empty() ? -1 : list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))];
  }
  std::vector<std::int32_t> notes(std::int32_t pat_id) {
    std::vector<std::int32_t> list;
    const EvtTrackNoteInterface &track = _t.pat(pat_id).use_evt_track_note();
    for (int pos = 0; pos < track.get_nbr_notes(); ++pos) {
      list.push_back(track.get_note_id(pos));
    }
    return list;
  }
  std::vector<std::int32_t> ports(std::int32_t pat_id) {
    std::vector<std::int32_t> list;
    for (int pos = 0; pos < _t.pat(pat_id).get_nbr_param_ports(); ++pos) {
      list.push_back(_t.pat(pat_id).get_param_port_id(pos));
    }
    return list;
  }
  std::vector<std::int32_t> tracks() {
    std::vector<std::int32_t> list;
    for (int pos = 0; pos < _t._seq.get_nbr_tracks(); ++pos) {
      list.push_back(_t._seq.get_track_id(pos));
    }
    return list;
  }
  template <class T>
  T one_of(const std::vector<T> &list) {
    return list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))];
  }
  ParamCurve curve() {
    ParamCurve c;
    const int nbr = pick(4);
    for (int i = 0; i < nbr; ++i) {
      ParamPoint point;
      point.set_timestamp(beat(-1.0, 4.0));
      point.set_val(pick(100) / 100.0);
      point.set_type(chance(40) ? ParamPoint::Type_CURVE : ParamPoint::Type_BREAK);
      c.add_point(point);
    }
    return c;
  }

  // One write inside pattern pat_id.
  void pattern_write(std::int32_t pat_id) {
    PatternInterface &pat = _t.pat(pat_id);
    switch (pick(9)) {
    case 0:
      pat.set_duration(beat(0.0, 8.0));
      break;
    case 1:
      pat.set_swing(static_cast<SwingResol>(pick(3)), chance(80) ? pick(5) * 0.25 : 1.5);
      break;
    case 2: {
      std::int32_t id = -1;
      pat.use_evt_track_note().add_note(id, beat(-1.0, 8.0), beat(0.0, 3.0));
      break;
    }
    case 3: {
      const std::vector<std::int32_t> list = notes(pat_id);
      if (!list.empty()) {
        pat.use_evt_track_note().remove_note(one_of(list));
      }
      break;
    }
    case 4: {
      const std::vector<std::int32_t> list = notes(pat_id);
      if (!list.empty()) {
        const double dur = beat(0.0, 3.0);
        pat.use_evt_track_note().use_note(one_of(list)).set_basic_events(beat(-1.0, 8.0), dur, dur * pick(3) / 2);
      }
      break;
    }
    case 5: {
      std::int32_t id = -1;
      pat.add_param_port(id, chance(50) ? kiv::smev::ParamScope_GLOBAL : kiv::smev::ParamScope_DATA_IN,
                         pick(2));
      break;
    }
    case 6: {
      const std::vector<std::int32_t> list = ports(pat_id);
      if (!list.empty()) {
        pat.remove_param_port(one_of(list));
      }
      break;
    }
    case 7:
    case 8: {
      // A parameter track with a curve on a port or a note.
      EvtTrackParamListInterface *list_ptr = nullptr;
      const std::vector<std::int32_t> port_list = ports(pat_id);
      const std::vector<std::int32_t> note_list = notes(pat_id);
      if (!port_list.empty() && (note_list.empty() || chance(50))) {
        list_ptr = &pat.use_param_port(one_of(port_list));
      } else if (!note_list.empty()) {
        list_ptr = &pat.use_evt_track_note().use_note(one_of(note_list));
      }
      if (list_ptr == nullptr) {
        break;
      }
      if (list_ptr->get_nbr_evt_track_param() > 0 && chance(60)) {
        const std::int32_t id = list_ptr->get_evt_track_param_id(pick(list_ptr->get_nbr_evt_track_param()));
        if (chance(80)) {
          list_ptr->use_evt_track_param(id).set_curve(curve());
        } else {
          list_ptr->remove_evt_track_param(id);
        }
      } else {
        std::int32_t id = -1;
        if (list_ptr->add_evt_track_param(id, pick(3)) == Err_OK) {
          list_ptr->use_evt_track_param(id).set_curve(curve());
        }
      }
      break;
    }
    }
  }

  // One write outside patterns, or a whole pattern transaction.
  void step() {
    switch (pick(12)) {
    case 0:
      _t.add_pattern(chance(30));
      break;
    case 1: {
      const std::int32_t pat_id = any_pattern();
      if (pat_id > 0) {
        for (LlciPluginPatList *pats : {&_t._pats, &_t._tape_pats}) {
          pats->remove_pattern(pat_id);
        }
      }
      break;
    }
    case 2:
    case 3:
    case 4: {
      const std::int32_t pat_id = any_pattern();
      if (pat_id > 0) {
        pattern_write(pat_id);
      }
      break;
    }
    case 5: {
      std::int32_t id = -1;
      _t._seq.add_track(id, SnapTestDoc::id(chance(70) ? _t._p : _t._t));
      break;
    }
    case 6: {
      const std::vector<std::int32_t> list = tracks();
      if (!list.empty()) {
        _t._seq.remove_track(one_of(list));
      }
      break;
    }
    case 7: {
      const std::vector<std::int32_t> list = tracks();
      const std::int32_t pat_id = any_pattern();
      if (!list.empty() && pat_id > 0) {
        std::int32_t id = -1;
        _t.track(one_of(list)).add_pat_ref(id, pat_id, beat(0.0, 32.0));
      }
      break;
    }
    case 8: {
      const std::vector<std::int32_t> list = tracks();
      if (list.empty()) {
        break;
      }
      SeqTrackInterface &track = _t.track(one_of(list));
      if (track.get_nbr_pat_refs() == 0) {
        break;
      }
      const std::int32_t ref_id = track.get_pat_ref_id(pick(track.get_nbr_pat_refs()));
      switch (pick(3)) {
      case 0:
        track.remove_pat_ref(ref_id);
        break;
      case 1:
        track.use_pat_ref(ref_id).set_timestamp(beat(0.0, 32.0));
        break;
      default:
        track.use_pat_ref(ref_id).set_time_window(chance(70), beat(0.0, 4.0), beat(0.0, 6.0));
        break;
      }
      break;
    }
    case 9: {
      std::vector<TimeSig> sigs = {TimeSig(0, 1 + pick(7), chance(50) ? 4 : 8)};
      if (chance(50)) {
        sigs.emplace_back(1 + pick(4), 1 + pick(7), chance(50) ? 4 : 8);
      }
      _t.set_time_sigs(sigs);
      break;
    }
    case 10: {
      TempoList tempos;
      tempos.use_tempo(0).set_data(0.0, chance(90) ? 60.0 + pick(120) : 0.0);
      _t._seq.set_tempo_list(tempos);
      break;
    }
    default: {
      const std::int32_t pat_id = any_pattern();
      if (pat_id <= 0 || _t.pat(pat_id).beg_transaction() != Err_OK) {
        break;
      }
      const int nbr = 1 + pick(4);
      for (int i = 0; i < nbr; ++i) {
        pattern_write(pat_id);
        // Writes elsewhere are refused while it is open.
        if (chance(20)) {
          const std::int32_t other = any_pattern();
          if (other != pat_id) {
            EXPECT_EQ(_t.pat(other).set_duration(2.0), Err_WRONG_PATTERN);
          }
          std::int32_t id = -1;
          EXPECT_EQ(_t._seq.add_track(id, SnapTestDoc::id(_t._p)), Err_TRANSACTION_ONGOING);
        }
      }
      _t.pat(pat_id).end_transaction(chance(60));
      break;
    }
    }
  }

private:
  SnapTestDoc &_t;
  std::mt19937 _rnd;
};

TEST(SeqInfo, ARandomisedTableOfWritesKeepsTheSnapshotEqualToAFreshBuild) {
  unsigned seed = std::random_device()();
  if (const char *env = std::getenv("KIV_SEQINFO_SEED")) {
    seed = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
  }
  std::printf("SeqInfo random table: seed %u (replay with KIV_SEQINFO_SEED)\n", seed);
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("seed " + std::to_string(seed));
  SnapTestDoc t;
  Writer writer(t, seed);
  for (int step = 0; step < 200; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    writer.step();
    EXPECT_EQ(t._core.use_transaction().get_nbr_trans(), 0);
    EXPECT_FALSE(t._core.is_pat_trans_started());
    expect_same_as_fresh(t);
    if (HasFailure()) {
      break;
    }
  }
}

} // namespace
