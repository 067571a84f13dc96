#pragma once

#include "kiv/lurn/ActiveNote.h"
#include "kiv/lurn/SeqRunId.h"
#include "kiv/mem/mmgr/Map.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"
#include "kiv/mem/mmgr/SemiDynArrayFast.h"

#include <cstdint>
#include <tuple>

namespace kiv::lurn {

// The notes a plug-in's sequencer state has started and not yet finished,
// in real-time memory: a slot array of notes and an index from a note's
// location (note, active pattern, track) to its slot. A note's slot is its
// element index everywhere. Adding never throws nor calls the heap (audio
// thread); when real-time memory runs out it answers -1. One thread at a
// time.
class ActiveNoteList {
public:
  // Where a note plays; unique among the notes in the list.
  class NoteLoc {
  public:
    std::int32_t _note_id = -1;
    std::int32_t _act_pat_index = -1;
    std::int32_t _act_track_index = -1;

    bool operator<(const NoteLoc &other) const {
      return std::tie(_note_id, _act_pat_index, _act_track_index) <
             std::tie(other._note_id, other._act_pat_index, other._act_track_index);
    }
  };

  ActiveNoteList() = default;
  ActiveNoteList(const ActiveNoteList &other) = default;
  ActiveNoteList &operator=(const ActiveNoteList &other);
  virtual ~ActiveNoteList() = default;

  // Empties the list and reserves room for the most notes a plug-in plays
  // at once; a refused reservation is logged and rethrown.
  void set_mem_mgr(kiv::mem::mmgr::MemMgrInterface *mem_mgr_ptr);
  bool is_valid() const { return _note_arr.is_valid(); }

  // The note's slot; -1 when its location is already active or real-time
  // memory is exhausted (nothing is added then).
  int add(const ActiveNote &note);
  int find(std::int32_t note_id, std::int32_t act_pat_index, std::int32_t act_track_index) const;
  // The first note in enumeration order matching the three values, or -1.
  // Runs the list's own enumeration: not while the owner enumerates.
  int find(std::int32_t note_id, SeqRunId seq_run_id, std::int32_t act_track_index);
  void remove(std::int32_t note_id, std::int32_t act_pat_index, std::int32_t act_track_index);
  void clear();

  bool is_full() const { return _note_arr.is_full(); }
  int get_nbr_elt() const { return _note_arr.get_nbr_elt(); }
  int get_capacity() const { return _note_arr.get_capacity(); }
  ActiveNote &use_elt(int slot) { return _note_arr[slot]; }
  const ActiveNote &use_elt(int slot) const { return _note_arr[slot]; }

  // Enumeration over the notes in use.
  void start() { _note_arr.start(); }
  bool is_rem_elt() const { return _note_arr.is_rem_elt(); }
  bool has_enum_started() const { return _note_arr.has_enum_started(); }
  void iterate() { _note_arr.iterate(); }
  void abort_enum() { _note_arr.abort_enum(); }
  int get_elt_index() const { return _note_arr.get_index(); }
  ActiveNote &use_elt() { return _note_arr[_note_arr.get_index()]; }
  // With remove_flag set, the current note leaves the list (the flag is
  // cleared and the note that takes its position comes next); else advances.
  void remove_or_iterate(bool &remove_flag);

private:
  using NoteArr = kiv::mem::mmgr::SemiDynArrayFast<ActiveNote, int>;
  using IndexMap = kiv::mem::mmgr::Map<NoteLoc, int, std::less<NoteLoc>, 0>;

  static NoteLoc conv_note_loc_to_key(const ActiveNote &note) {
    return NoteLoc{note.get_note_id(), note.get_act_pat_index(), note.get_act_track_index()};
  }

  NoteArr _note_arr;
  IndexMap _index_map;
};

} // namespace kiv::lurn
