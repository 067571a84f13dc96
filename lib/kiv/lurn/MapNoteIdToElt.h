#pragma once

#include "kiv/mem/SemiDynArrayFast.h"

namespace kiv::lurn {

// A bounded association of note identifiers to elements: the element is the
// slot number, the slot holds the identifier. No allocation after
// set_max_nbr_elt.
class MapNoteIdToElt {
public:
  MapNoteIdToElt() = default;
  MapNoteIdToElt(const MapNoteIdToElt &other) = default;
  MapNoteIdToElt &operator=(const MapNoteIdToElt &other) = default;
  virtual ~MapNoteIdToElt() = default;

  // Empties the map.
  void set_max_nbr_elt(int nbr_elt) { _id_arr.reserve(nbr_elt); }
  int get_max_nbr_elt() const { return _id_arr.get_capacity(); }
  int get_nbr_id() const { return _id_arr.get_nbr_elt(); }
  bool has_room() const { return !_id_arr.is_full(); }

  // The element holding note_id, else a free one; -1 when the map is full.
  int add_id(int note_id);
  // The freed element, or -1 when note_id is not held.
  int remove_id(int note_id);
  void remove_elt(int elt);
  bool find_elt_for_id(int &elt, int note_id) const;
  bool find_id_for_elt(int &note_id, int elt) const;
  void clear() { _id_arr.clear(); }

private:
  kiv::mem::SemiDynArrayFast<int, int> _id_arr;
};

} // namespace kiv::lurn
