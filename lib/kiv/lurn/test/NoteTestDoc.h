#pragma once

// A note track of pattern A (plug-in P1, duration 4) on the sequence test
// document, with its client object.

#include "SeqTestDoc.h"

#include "kiv/lurn/DataEvtNote.h"
#include "kiv/lurn/DataEvtTrackNote.h"
#include "kiv/lurn/LlciEvtTrackNote.h"

#include <cstdint>
#include <string>

namespace kiv::lurn::test {

struct NoteTestDoc : SeqTestDoc {
  NoteTestDoc() {
    latest<TestPattern>(_a)._duration = 4.0;
    // Three per-note parameters, the second time-discrete.
    _core._param_list[{id(_p1), kiv::smev::ParamScope_DATA_NOTE_IN}] = {false, true, false};
  }

  HandleSPtr _track = make_node<DataEvtTrackNote>(_core, *_a);
  LlciEvtTrackNote _client{_core, id(_a), _track, _core.use_transaction()};

  const DataEvtTrackNote &published_track() const { return dynamic_cast<const DataEvtTrackNote &>(_track->use_safe()); }
  const DataEvtNote &published_note(std::int32_t note_id) const {
    const DataEvtTrackNote::NoteList &list = published_track().use_note_list();
    return dynamic_cast<const DataEvtNote &>(list.use_handle_by_pos(list.get_pos_by_id(note_id)).use_safe());
  }
  ObjectHandle &note_handle(std::int32_t note_id) const {
    const DataEvtTrackNote::NoteList &list = published_track().use_note_list();
    return list.use_handle_by_pos(list.get_pos_by_id(note_id));
  }
  std::int32_t add_note(double timestamp, double duration) {
    std::int32_t note_id = -1;
    EXPECT_EQ(_client.add_note(note_id, timestamp, duration), Err_OK);
    return note_id;
  }
  // A parameter track put straight into the note's published version.
  HandleSPtr add_param_track(std::int32_t note_id, int index, const ParamCurve &curve) {
    HandleSPtr hnd = make_node<TestTrackParam>(index);
    latest<TestTrackParam>(hnd)._curve = curve;
    dynamic_cast<DataEvtNote &>(note_handle(note_id).use_latest_rw()).use_param_list().add_elt(hnd);
    return hnd;
  }
  std::string note_msg(const char *kind, std::int32_t note_id) {
    return std::string(kind) + " " + std::to_string(id(_p1)) + " " + std::to_string(id(_a)) + " " +
           std::to_string(note_id);
  }
  std::string pattern_msg() { return "update_pattern " + std::to_string(id(_p1)) + " " + std::to_string(id(_a)); }
  void expect_pat_idle() {
    expect_idle();
    EXPECT_FALSE(_track->has_transaction_started());
  }
};

} // namespace kiv::lurn::test
