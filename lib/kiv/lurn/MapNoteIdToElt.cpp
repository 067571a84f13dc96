#include "kiv/lurn/MapNoteIdToElt.h"

namespace kiv::lurn {

int MapNoteIdToElt::add_id(int note_id) {
  int elt = -1;
  if (find_elt_for_id(elt, note_id)) {
    return elt;
  }
  if (_id_arr.is_full()) {
    return -1;
  }
  elt = _id_arr.add();
  _id_arr[elt] = note_id;
  return elt;
}

int MapNoteIdToElt::remove_id(int note_id) {
  int elt = -1;
  if (!find_elt_for_id(elt, note_id)) {
    return -1;
  }
  _id_arr.remove(elt);
  return elt;
}

void MapNoteIdToElt::remove_elt(int elt) {
  if (elt >= 0 && elt < _id_arr.get_capacity() && _id_arr.is_existing(elt)) {
    _id_arr.remove(elt);
  } else {
    _id_arr.abort_enum();
  }
}

bool MapNoteIdToElt::find_elt_for_id(int &elt, int note_id) const {
  using Arr = kiv::mem::SemiDynArrayFast<int, int>;
  kiv::mem::SemiDynArrayFastIterator<const Arr> it(_id_arr);
  for (it.start(); it.is_rem_elt(); it.iterate()) {
    const int slot = it.get_index();
    if (_id_arr[slot] == note_id) {
      elt = slot;
      return true;
    }
  }
  elt = -1;
  return false;
}

bool MapNoteIdToElt::find_id_for_elt(int &note_id, int elt) const {
  if (elt >= 0 && elt < _id_arr.get_capacity() && _id_arr.is_existing(elt)) {
    note_id = _id_arr[elt];
    return true;
  }
  note_id = -1;
  return false;
}

} // namespace kiv::lurn
