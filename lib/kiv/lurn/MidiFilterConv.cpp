#include "kiv/lurn/MidiFilterConv.h"

#include "kiv/lurn/SmevConvTools.h"
#include "kiv/lurn/SmevNoteIdGen.h"

namespace kiv::lurn {

MidiFilterConv::MidiFilterConv() : _note_id_gen_ptr(&SmevNoteIdGen::use_instance()) {
  _note_desc_list.reserve(MAX_NBR_NOTES);
  _slot_arr.fill(-1);
  ajust_evt_list_capacity();
}

MidiFilterConv::MidiFilterConv(const MidiFilterConv &other)
    : _note_list(other._note_list),
      _param_list(other._param_list),
      _evt_list(other._evt_list),
      _rev_flag(other._rev_flag),
      _nbr_sent_evt(other._nbr_sent_evt),
      _note_desc_list(other._note_desc_list),
      _chn_arr(other._chn_arr),
      _slot_arr(other._slot_arr),
      _param_status_mask(other._param_status_mask),
      _note_id_gen_ptr(other._note_id_gen_ptr) {
  ajust_evt_list_capacity();
}

MidiFilterConv &MidiFilterConv::operator=(const MidiFilterConv &other) {
  if (&other != this) {
    _note_list = other._note_list;
    _param_list = other._param_list;
    _evt_list = other._evt_list;
    _rev_flag = other._rev_flag;
    _nbr_sent_evt = other._nbr_sent_evt;
    _note_desc_list = other._note_desc_list;
    _chn_arr = other._chn_arr;
    _slot_arr = other._slot_arr;
    _param_status_mask = other._param_status_mask;
    ajust_evt_list_capacity();
  }
  return *this;
}

void MidiFilterConv::add_filter_note(const MidiFilterConvNote &filter) {
  _note_list.push_back(filter);
  ajust_evt_list_capacity();
}

void MidiFilterConv::add_filter_param(const MidiFilterConvParam &filter) {
  _param_list.push_back(filter);
  update_param_status_mask();
  ajust_evt_list_capacity();
}

void MidiFilterConv::update_param_status_mask() {
  _param_status_mask = 0;
  for (const MidiFilterConvParam &param : _param_list) {
    _param_status_mask |= param.get_status_mask();
  }
}

void MidiFilterConv::remove_filters() {
  _note_list.clear();
  _param_list.clear();
  _param_status_mask = 0;
}

void MidiFilterConv::get_param_list(ParamDetailList &param_list) const {
  param_list.resize(_param_list.size());
  size_t pos = 0;
  for (const MidiFilterConvParam &param : _param_list) {
    param.get_param(param_list[pos]);
    ++pos;
  }
}

void MidiFilterConv::clear_buffers() {
  _evt_list.clear();
  _note_desc_list.clear();
  for (int chn = 0; chn < 16; ++chn) {
    _chn_arr[chn].clear();
  }
  _slot_arr.fill(-1);
  _rev_flag = false;
  _nbr_sent_evt = 0;
  for (MidiFilterConvParam &param : _param_list) {
    param.clear_buffers();
  }
}

// Inline helpers of push_midi_event: each runs for most events or notes.
inline int MidiFilterConv::find_desc_by_midi_note_id(std::int32_t midi_id) const {
  const int slot = _slot_arr[get_slot_pos(midi_id)];
  // The table is keyed on the masked channel and note: check the identity.
  if (slot >= 0 && _note_desc_list[slot]._midi_id == midi_id) {
    return slot;
  }
  return -1;
}

inline bool MidiFilterConv::is_note_active(std::int32_t midi_id) const {
  return _chn_arr[MidiTools::get_chn_from_midi_note_id(midi_id) & 15].get_bit(
      MidiTools::get_note_from_midi_note_id(midi_id) & 127);
}

inline void MidiFilterConv::set_note_bit(std::int32_t midi_id, bool val) {
  _chn_arr[MidiTools::get_chn_from_midi_note_id(midi_id) & 15].set_bit(
      MidiTools::get_note_from_midi_note_id(midi_id) & 127, val);
}

inline void MidiFilterConv::append_evt(const MidiFilterConvEvt &evt) {
  // The capacity holds what one push can make; a caller that does not pop
  // loses events rather than making the audio thread allocate.
  if (_evt_list.size() < _evt_list.capacity()) {
    _evt_list.push_back(evt);
  }
}

inline void MidiFilterConv::append_evt(MidiFilterConvEvt::Type type, int element, double timestamp) {
  MidiFilterConvEvt evt;
  evt._type = type;
  evt._element = element;
  evt._timestamp = timestamp;
  append_evt(evt);
}

inline void MidiFilterConv::handle_note_on(std::int32_t midi_id, double timestamp, int src_index) {
  if (is_note_active(midi_id) || _note_desc_list.is_full()) {
    return;
  }
  const int smev_id = _note_id_gen_ptr->get_id(true);
  const int slot = _note_desc_list.add();
  NoteDesc &desc = _note_desc_list[slot];
  desc._midi_id = midi_id;
  desc._src_index = src_index;
  desc._smev_id = smev_id;
  _slot_arr[get_slot_pos(midi_id)] = static_cast<std::int16_t>(slot);
  append_evt(MidiFilterConvEvt::Type_NOTE_ON, smev_id, timestamp);
  set_note_bit(midi_id, true);
}

inline void MidiFilterConv::handle_note_off(std::int32_t midi_id, double timestamp) {
  if (is_note_active(midi_id)) {
    const int slot = find_desc_by_midi_note_id(midi_id);
    int smev_id = 0;
    if (slot >= 0) {
      smev_id = _note_desc_list[slot]._smev_id;
      _note_desc_list.remove(slot);
      _slot_arr[get_slot_pos(midi_id)] = -1;
    }
    append_evt(MidiFilterConvEvt::Type_NOTE_OFFEND, smev_id, timestamp);
    set_note_bit(midi_id, false);
  }
  _rev_flag = true;
}

void MidiFilterConv::push_midi_event(const MidiEvent &evt) {
  int src_index = 0;
  for (const MidiFilterConvNote &filter : _note_list) {
    std::int32_t midi_id = -1;
    switch (filter.process_midi_event(evt, midi_id)) {
    case MidiFilterConvNote::Result_NOTE_ON:
      handle_note_on(midi_id, evt._timestamp, src_index);
      break;
    case MidiFilterConvNote::Result_NOTE_OFF:
      handle_note_off(midi_id, evt._timestamp);
      break;
    case MidiFilterConvNote::Result_ALL_NOTES_OFF:
      handle_all_notes_off(evt._timestamp, src_index);
      break;
    default:
      break;
    }
    ++src_index;
  }

  const int status = evt._byte_arr[0];
  if (status < 0x80) {
    return;
  }
  const int kind = (status >> 4) - 8;
  if (((_param_status_mask >> kind) & 1) == 0) {
    return;
  }
  // Per-note values of one event usually concern one note: one lookup.
  std::int32_t found_midi_id = -1;
  int found_slot = -1;
  for (MidiFilterConvParam &param : _param_list) {
    std::int32_t midi_id = -1;
    double val = 0;
    if (((param.get_status_mask() >> kind) & 1) == 0 || !param.process_midi_event(evt, midi_id, val)) {
      continue;
    }
    MidiFilterConvEvt conv;
    conv._type = MidiFilterConvEvt::Type_PARAM;
    conv._scope = param.get_scope();
    conv._element = param.get_element();
    conv._index = param.get_index();
    conv._value = val;
    conv._timestamp = evt._timestamp;
    if (param.is_note_scope()) {
      // Per-note values go to an active note only.
      if (midi_id < 0) {
        continue;
      }
      if (midi_id != found_midi_id) {
        found_midi_id = midi_id;
        found_slot = find_desc_by_midi_note_id(midi_id);
      }
      const int slot = found_slot;
      if (slot < 0) {
        continue;
      }
      conv._element = _note_desc_list[slot]._smev_id;
    }
    append_evt(conv);
  }
}

void MidiFilterConv::ajust_evt_list_capacity() {
  _evt_list.reserve((_param_list.size() + 16) * 128);
}

void MidiFilterConv::handle_all_notes_off(double timestamp, int src_index) {
  _note_desc_list.start();
  while (_note_desc_list.is_rem_elt()) {
    const NoteDesc &desc = _note_desc_list[_note_desc_list.get_index()];
    bool remove_flag = false;
    if (desc._src_index == src_index) {
      append_evt(MidiFilterConvEvt::Type_NOTE_OFFEND, desc._smev_id, timestamp);
      set_note_bit(desc._midi_id, false);
      _slot_arr[get_slot_pos(desc._midi_id)] = -1;
      remove_flag = true;
    }
    _note_desc_list.remove_or_iterate(remove_flag);
  }
  _rev_flag = true;
}

} // namespace kiv::lurn
