#pragma once

#include "kiv/lurn/MidiEvent.h"
#include "kiv/lurn/MidiFilterConvEvt.h"
#include "kiv/lurn/MidiFilterConvNote.h"
#include "kiv/lurn/MidiFilterConvParam.h"
#include "kiv/lurn/SmevNoteIdGen.h"
#include "kiv/mem/Array.h"
#include "kiv/mem/ArrayBit.h"
#include "kiv/mem/SemiDynArrayFast.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace kiv::lurn {

// Turns live MIDI into Smev note starts and ends (with note identifiers) and
// parameter changes. Configured off the audio thread; once installed, push
// one event and pop until has_converted_event is false, without allocating.
class MidiFilterConv {
public:
  using NoteList = std::list<MidiFilterConvNote>;
  using ParamList = std::list<MidiFilterConvParam>;
  using EvtList = std::vector<MidiFilterConvEvt>;
  using ParamDetailList = std::vector<MidiFilterConvParam::ParamDetails>;

  static constexpr int MAX_NBR_NOTES = 2048;

  class NoteDesc {
  public:
    std::int32_t _midi_id = -1;
    int _src_index = -1;
    int _smev_id = -1;
  };

  MidiFilterConv();
  MidiFilterConv(const MidiFilterConv &other);
  MidiFilterConv &operator=(const MidiFilterConv &other);
  virtual ~MidiFilterConv() = default;

  void add_filter_note(const MidiFilterConvNote &filter);
  void add_filter_param(const MidiFilterConvParam &filter);
  void remove_filters();
  void get_param_list(ParamDetailList &param_list) const;
  // Forgets pending events and active notes (no note ends) and the sources'
  // state.
  void clear_buffers();

  void push_midi_event(const MidiEvent &evt);
  bool has_converted_event() const { return !_evt_list.empty(); }
  // Leaves evt as it is when nothing is pending.
  void pop_converted_event(MidiFilterConvEvt &evt);

private:
  void ajust_evt_list_capacity();
  void update_param_status_mask();
  void append_evt(MidiFilterConvEvt::Type type, int element, double timestamp);
  void append_evt(const MidiFilterConvEvt &evt);
  void handle_note_on(std::int32_t midi_id, double timestamp, int src_index);
  void handle_note_off(std::int32_t midi_id, double timestamp);
  void handle_all_notes_off(double timestamp, int src_index);
  int find_desc_by_midi_note_id(std::int32_t midi_id) const;
  bool is_note_active(std::int32_t midi_id) const;
  void set_note_bit(std::int32_t midi_id, bool val);
  static int get_slot_pos(std::int32_t midi_id) {
    return ((MidiTools::get_chn_from_midi_note_id(midi_id) & 15) << 7) |
           (MidiTools::get_note_from_midi_note_id(midi_id) & 127);
  }

  NoteList _note_list;
  ParamList _param_list;
  EvtList _evt_list;
  bool _rev_flag = false;
  int _nbr_sent_evt = 0;
  kiv::mem::SemiDynArrayFast<NoteDesc, int> _note_desc_list;
  kiv::mem::Array<kiv::mem::ArrayBit<128>, 16> _chn_arr;
  // Slot of each active note in _note_desc_list, by channel × 128 + note
  // (-1: none), so that a note is found without a search.
  std::array<std::int16_t, 16 * 128> _slot_arr;
  // Per status kind (0x8n to 0xFn), whether any parameter filter may react:
  // most events then skip the parameter list.
  int _param_status_mask = 0;
  SmevNoteIdGen *_note_id_gen_ptr;
};

// Inline: called for every converted event on the audio thread.
inline void MidiFilterConv::pop_converted_event(MidiFilterConvEvt &evt) {
  const int nbr_evt = static_cast<int>(_evt_list.size());
  if (_nbr_sent_evt >= nbr_evt) {
    return;
  }
  const int pos = _rev_flag ? (nbr_evt - _nbr_sent_evt - 1) : _nbr_sent_evt;
  evt = _evt_list[static_cast<size_t>(pos)];
  ++_nbr_sent_evt;
  if (_nbr_sent_evt >= nbr_evt) {
    _evt_list.clear();
    _nbr_sent_evt = 0;
    _rev_flag = false;
  }
}

} // namespace kiv::lurn
