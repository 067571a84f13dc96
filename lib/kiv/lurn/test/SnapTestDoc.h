#pragma once

// A song for the sequence-snapshot tests on the data-core stand-in, written
// through client objects: plug-in P (two global parameters, the second
// time-discrete; eight of a data input; three per-note ones) and plug-in T of
// nature TAPE (per-note parameters too), each with a pattern-list data
// object. The snapshot is on from the start, at 44,100 Hz, 120 bpm, 4/4.

#include "DataCoreStandIn.h"
#include "DocTestTree.h"

#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/DataPluginPatList.h"
#include "kiv/lurn/DataSequence.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/LlciPluginPatList.h"
#include "kiv/lurn/LlciSequence.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/lurn/SeqInfo.h"
#include "kiv/lurn/SeqPatRefInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kiv::lurn::test {

inline ParamCurve make_curve(std::vector<std::pair<double, ParamPoint::Type>> points, double val = 0.25) {
  ParamCurve curve;
  for (const auto &[ts, type] : points) {
    ParamPoint point;
    point.set_timestamp(ts);
    point.set_val(val);
    point.set_type(type);
    curve.add_point(point);
  }
  return curve;
}

struct SnapTestDoc {
  static constexpr double SAMPLE_FREQ = 44100;

  DataCore _core;
  HandleSPtr _p = add_plugin();
  HandleSPtr _p_list = make_list(_p);
  LlciPluginPatList _pats{_core, _p_list, _core.use_transaction()};
  HandleSPtr _t = add_plugin();
  HandleSPtr _t_list = make_list(_t);
  LlciPluginPatList _tape_pats{_core, _t_list, _core.use_transaction()};
  LlciSequence _seq{_core, _core.use_doc().use_seq_handle_sptr(), _core.use_transaction()};

  SnapTestDoc() {
    _core._param_list[{id(_p), kiv::smev::ParamScope_GLOBAL}] = {false, true};
    _core._param_list[{id(_p), kiv::smev::ParamScope_DATA_IN}] = std::vector<bool>(8, false);
    _core._param_list[{id(_p), kiv::smev::ParamScope_DATA_NOTE_IN}] = {false, true, false};
    _core._param_list[{id(_t), kiv::smev::ParamScope_DATA_NOTE_IN}] = {false, false};
    _core._plugin_nature_map[id(_t)] = SpecificPlugin_TAPE;
    _core.enable_seq_info(SAMPLE_FREQ);
  }

  HandleSPtr add_plugin() {
    HandleSPtr hnd = make_node<TestPlugin>();
    dynamic_cast<DataPluginList &>(_core.use_doc().use_plugin_list()).use_plugin_list().add_elt(hnd);
    return hnd;
  }
  HandleSPtr make_list(const HandleSPtr &plug) {
    HandleSPtr hnd = make_node<DataPluginPatList>(_core, *plug);
    latest<TestPlugin>(plug)._pat_list_sptr = hnd;
    return hnd;
  }
  static std::int32_t id(const HandleSPtr &hnd_sptr) {
    return dynamic_cast<const DocObjectInterface &>(hnd_sptr->use_latest()).get_id();
  }

  const SeqInfo &snap() const { return _core.use_seq_info(); }

  // Patterns, notes, ports and curves through the clients.
  std::int32_t add_pattern(bool tape_flag = false) {
    std::int32_t pat_id = -1;
    LlciPluginPatList &list = tape_flag ? _tape_pats : _pats;
    EXPECT_EQ(list.add_pattern(pat_id), Err_OK);
    return pat_id;
  }
  PatternInterface &pat(std::int32_t pat_id) {
    for (LlciPluginPatList *list_ptr : {&_pats, &_tape_pats}) {
      for (int pos = 0; pos < list_ptr->get_nbr_patterns(); ++pos) {
        if (list_ptr->get_pattern_id(pos) == pat_id) {
          return list_ptr->use_pattern(pat_id);
        }
      }
    }
    throw std::runtime_error("no such pattern");
  }
  std::int32_t add_note(std::int32_t pat_id, double ts, double duration, double off_rel = -1) {
    std::int32_t note_id = -1;
    EvtTrackNoteInterface &notes = pat(pat_id).use_evt_track_note();
    EXPECT_EQ(notes.add_note(note_id, ts, duration), Err_OK);
    if (off_rel >= 0) {
      EXPECT_EQ(notes.use_note(note_id).set_basic_events(ts, duration, off_rel), Err_OK);
    }
    return note_id;
  }
  EvtNoteInterface &note(std::int32_t pat_id, std::int32_t note_id) {
    return pat(pat_id).use_evt_track_note().use_note(note_id);
  }
  // A parameter track with that curve in a note or a port.
  static std::int32_t add_param(EvtTrackParamListInterface &list, int index, const ParamCurve &curve) {
    std::int32_t track_id = -1;
    EXPECT_EQ(list.add_evt_track_param(track_id, index), Err_OK);
    EXPECT_EQ(list.use_evt_track_param(track_id).set_curve(curve), Err_OK);
    return track_id;
  }
  PortInterface &add_port(std::int32_t pat_id, kiv::smev::ParamScope scope, int element) {
    std::int32_t port_id = -1;
    EXPECT_EQ(pat(pat_id).add_param_port(port_id, scope, element), Err_OK);
    return pat(pat_id).use_param_port(port_id);
  }

  // Tracks through the sequence's client, references through the track's.
  std::int32_t add_track(const HandleSPtr &plug) {
    std::int32_t track_id = -1;
    EXPECT_EQ(_seq.add_track(track_id, id(plug)), Err_OK);
    return track_id;
  }
  SeqTrackInterface &track(std::int32_t track_id) { return _seq.use_track(track_id); }
  int add_ref(std::int32_t &ref_id, std::int32_t track_id, std::int32_t pat_id, double ts) {
    return track(track_id).add_pat_ref(ref_id, pat_id, ts);
  }
  std::int32_t add_ref(std::int32_t track_id, std::int32_t pat_id, double ts) {
    std::int32_t ref_id = -1;
    EXPECT_EQ(add_ref(ref_id, track_id, pat_id, ts), Err_OK);
    return ref_id;
  }
  SeqPatRefInterface &ref(std::int32_t track_id, std::int32_t ref_id) { return track(track_id).use_pat_ref(ref_id); }
  int set_time_sigs(const std::vector<TimeSig> &sig_arr) {
    TimeSigList list;
    list.clear();
    for (const TimeSig &sig : sig_arr) {
      EXPECT_EQ(list.add_timesig(sig), Err_OK);
    }
    return _seq.set_time_sig_list(list);
  }

  const SeqInfoTrackRef &snap_ref(std::int32_t track_id, std::int32_t ref_id) const {
    const SeqInfoTrack &track = snap().use_track(track_id);
    return track.use_ref(track.find_ref_index(ref_id));
  }
};

} // namespace kiv::lurn::test
