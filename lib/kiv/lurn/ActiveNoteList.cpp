#include "kiv/lurn/ActiveNoteList.h"

#include "kiv/lurn/VarEngine.h"
#include "kiv/odbg/Log.h"

#include <new>

namespace kiv::lurn {

ActiveNoteList &ActiveNoteList::operator=(const ActiveNoteList &other) {
  if (&other != this) {
    // Each copy leaves its own target as it was when refused; a refusal of
    // the second leaves both empty rather than out of step.
    _index_map = other._index_map;
    try {
      _note_arr = other._note_arr;
    } catch (...) {
      clear();
      throw;
    }
  }
  return *this;
}

void ActiveNoteList::set_mem_mgr(kiv::mem::mmgr::MemMgrInterface *mem_mgr_ptr) {
  _index_map.set_mem_mgr(mem_mgr_ptr);
  _note_arr.set_mem_mgr(mem_mgr_ptr);
  try {
    _note_arr.reserve(VarEngine::use_instance().get_max_nbr_simult_notes_per_plug());
  } catch (const std::bad_alloc &) {
    KIV_LOG_ERR("set_mem_mgr(): reserve() failed. RT memory full?");
    throw;
  }
}

int ActiveNoteList::add(const ActiveNote &note) {
  const NoteLoc loc = conv_note_loc_to_key(note);
  if (find(loc._note_id, loc._act_pat_index, loc._act_track_index) >= 0) {
    return -1;
  }
  if (_note_arr.is_full() && !_note_arr.try_reserve_and_keep((_note_arr.get_capacity() > 0) ? _note_arr.get_capacity() * 2 : 1)) {
    return -1;
  }
  auto it = _index_map.try_insert({loc, -1});
  if (it == _index_map.end()) {
    return -1;
  }
  const int slot = _note_arr.add();
  it->second = slot;
  _note_arr[slot] = note;
  return slot;
}

int ActiveNoteList::find(std::int32_t note_id, std::int32_t act_pat_index, std::int32_t act_track_index) const {
  auto it = _index_map.find(NoteLoc{note_id, act_pat_index, act_track_index});
  return (it == _index_map.end()) ? -1 : it->second;
}

int ActiveNoteList::find(std::int32_t note_id, SeqRunId seq_run_id, std::int32_t act_track_index) {
  int slot = -1;
  for (_note_arr.start(); _note_arr.is_rem_elt() && slot < 0; _note_arr.iterate()) {
    if (_note_arr[_note_arr.get_index()].is_matching(note_id, seq_run_id, act_track_index)) {
      slot = _note_arr.get_index();
    }
  }
  _note_arr.abort_enum();
  return slot;
}

void ActiveNoteList::remove(std::int32_t note_id, std::int32_t act_pat_index, std::int32_t act_track_index) {
  auto it = _index_map.find(NoteLoc{note_id, act_pat_index, act_track_index});
  if (it == _index_map.end()) {
    return;
  }
  const int slot = it->second;
  _index_map.erase(it);
  _note_arr.remove(slot);
}

void ActiveNoteList::clear() {
  _note_arr.clear();
  _index_map.clear();
}

void ActiveNoteList::remove_or_iterate(bool &remove_flag) {
  if (remove_flag) {
    _index_map.erase(conv_note_loc_to_key(_note_arr[_note_arr.get_index()]));
  }
  _note_arr.remove_or_iterate(remove_flag);
}

} // namespace kiv::lurn
