#pragma once

#include "kiv/lurn/MapNoteIdToElt.h"
#include "kiv/lurn/ParamAggrElt.h"
#include "kiv/lurn/ParamHubObsInterface.h"
#include "kiv/mem/BitFieldSparse.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/sys/Mutex.h"

#include <vector>

namespace kiv::lurn {

// The elements of one parameter scope of an aggregator: one per pin, one for
// the global scope, one per playing note in the note scopes (which map note
// identifiers to elements). Routes each message to its element.
class ParamAggrScope {
public:
  using PrioMap = ParamAggrElt::PrioMap;

  class NoteSpecific {
  public:
    MapNoteIdToElt _elt_mapper;
    kiv::mem::BitFieldSparse _note_rem;
  };

  ParamAggrScope() = default;
  virtual ~ParamAggrScope() = default;

  void init(kiv::smev::ParamScope scope, int nbr_param, ParamHubObsInterface &obs, const PrioMap &prio_map,
            int no_echo_id, ParamAggregatorCbInterface &callback);
  // The new elements are built outside the mutex; only the swap holds it.
  // A note scope forgets its note mapping.
  void set_nbr_elt(int nbr_elt, const kiv::sys::Mutex *mutex_ptr);
  int get_nbr_param() const { return _nbr_param; }
  bool is_note() const { return _note_flag; }
  int get_nbr_elt() const { return static_cast<int>(_elt_arr.size()); }
  bool map_note_id_to_elt(int &elt, int note_id) const;
  bool map_elt_to_note_id(int &note_id, int elt) const;
  const MapNoteIdToElt &use_elt_mapper() const { return _note_spec_sptr->_elt_mapper; }
  // Note scopes only; -1 when no element is free.
  int add_note(int note_id);
  void mark_note_for_removal(int note_id);
  void remove_marked_notes();
  // Drops messages of unknown notes or missing elements. Inline: runs once
  // per queued message.
  void process_message(ParamHub2Msg &msg);
  // The element that a message's element field names (a note identifier in
  // note scopes), looked up without the cache of process_message; null when
  // the message would be dropped. elt gets the element's index when the
  // identifier is known.
  ParamAggrElt *find_elt(int &elt, int id) const;
  int get_param_val(int note_id, int index, double &val) const;
  bool beg_gest_manual(int elt, int index, int emit_id, const PrioMap &prio_map);
  void end_gest_manual(int elt, int index, int emit_id);
  void end_all_gest_manual(ParamGestEndInterface &receiver, int emit_id);

private:
  using EltSPtr = kiv::mem::SharedPtr<ParamAggrElt>;
  bool is_elt_valid(int elt) const { return elt >= 0 && elt < get_nbr_elt(); }
  kiv::mem::SharedPtr<NoteSpecific> make_note_spec(int nbr_elt) const;
  // process_message for another element than the last one: out of line, so
  // that the usual path stays short.
  void process_message_look_up(ParamHub2Msg &msg);
  // After any change of the elements or of the note mapping.
  void forget_last_elt() { _last_elt_ptr = nullptr; }

  int _scope = -1;
  // Set once by init: looked at for every message.
  bool _note_flag = false;
  int _nbr_param = 0;
  std::vector<EltSPtr> _elt_arr;
  kiv::mem::SharedPtr<NoteSpecific> _note_spec_sptr;
  ParamHubObsInterface *_callback_ptr = nullptr;
  ParamAggregatorCbInterface *_callback_note_ptr = nullptr;
  const PrioMap *_prio_map_ptr = nullptr;
  int _no_echo_id = ParamEmitId_UNDEFINED;
  // The element the last routed message named: consecutive messages mostly
  // name the same one, and then skip the look-ups. Valid while
  // _last_elt_ptr is not null.
  int _last_id = 0;
  int _last_elt = 0;
  ParamAggrElt *_last_elt_ptr = nullptr;
};

inline ParamAggrElt *ParamAggrScope::find_elt(int &elt, int id) const {
  elt = id;
  if (is_note() && !_note_spec_sptr->_elt_mapper.find_elt_for_id(elt, id)) {
    elt = id;
    return nullptr;
  }
  if (!is_elt_valid(elt) || _callback_ptr == nullptr || _prio_map_ptr == nullptr) {
    return nullptr;
  }
  return _elt_arr[size_t(elt)].get();
}

inline void ParamAggrScope::process_message(ParamHub2Msg &msg) {
  ParamAggrElt *const elt_ptr = _last_elt_ptr;
  if (elt_ptr != nullptr && msg._elt == _last_id) [[likely]] {
    // The cell is written only where a note identifier becomes an element:
    // cells the walk only reads leave the cache without being written back.
    if (is_note()) [[unlikely]] {
      msg._elt = _last_elt;
      elt_ptr->process_message(msg, *_callback_ptr, *_prio_map_ptr, _no_echo_id);
      return;
    }
    elt_ptr->process_message(msg, *_callback_ptr, *_prio_map_ptr, _no_echo_id);
  } else {
    process_message_look_up(msg);
  }
}

} // namespace kiv::lurn
