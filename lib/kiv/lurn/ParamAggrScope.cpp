#include "kiv/lurn/ParamAggrScope.h"

#include "kiv/lurn/SmevConvTools.h"
#include "kiv/smev/Err.h"

#include <algorithm>

namespace kiv::lurn {

void ParamAggrScope::init(kiv::smev::ParamScope scope, int nbr_param, ParamHubObsInterface &obs,
                          const PrioMap &prio_map, int no_echo_id, ParamAggregatorCbInterface &callback) {
  _scope = scope;
  _note_flag = SmevConvTools::is_param_note(scope);
  _nbr_param = std::max(nbr_param, 0);
  _callback_ptr = &obs;
  _prio_map_ptr = &prio_map;
  _no_echo_id = no_echo_id;
  _callback_note_ptr = &callback;
  forget_last_elt();
  if (is_note()) {
    _note_spec_sptr = make_note_spec(get_nbr_elt());
  }
}

kiv::mem::SharedPtr<ParamAggrScope::NoteSpecific> ParamAggrScope::make_note_spec(int nbr_elt) const {
  kiv::mem::SharedPtr<NoteSpecific> spec_sptr(new NoteSpecific);
  spec_sptr->_elt_mapper.set_max_nbr_elt(nbr_elt);
  spec_sptr->_note_rem.set_nbr_elt(nbr_elt);
  return spec_sptr;
}

void ParamAggrScope::set_nbr_elt(int nbr_elt, const kiv::sys::Mutex *mutex_ptr) {
  nbr_elt = std::max(nbr_elt, 0);
  if (nbr_elt == get_nbr_elt()) {
    return;
  }
  std::vector<EltSPtr> elt_arr(_elt_arr.begin(), _elt_arr.begin() + std::min(nbr_elt, get_nbr_elt()));
  elt_arr.reserve(size_t(nbr_elt));
  while (int(elt_arr.size()) < nbr_elt) {
    elt_arr.push_back(EltSPtr(new ParamAggrElt(_nbr_param)));
  }
  kiv::mem::SharedPtr<NoteSpecific> spec_sptr;
  if (is_note()) {
    spec_sptr = make_note_spec(nbr_elt);
  }
  if (mutex_ptr != nullptr) {
    mutex_ptr->lock();
  }
  _elt_arr.swap(elt_arr);
  forget_last_elt();
  if (is_note()) {
    _note_spec_sptr.swap(spec_sptr);
  }
  if (mutex_ptr != nullptr) {
    mutex_ptr->unlock();
  }
  // The old elements and extras go here, outside the lock.
}

void ParamAggrScope::process_message_look_up(ParamHub2Msg &msg) {
  const int id = msg._elt;
  int elt = id;
  ParamAggrElt *const elt_ptr = find_elt(elt, id);
  if (is_note()) {
    msg._elt = elt;
  }
  if (elt_ptr == nullptr) {
    return;
  }
  _last_id = id;
  _last_elt = elt;
  _last_elt_ptr = elt_ptr;
  elt_ptr->process_message(msg, *_callback_ptr, *_prio_map_ptr, _no_echo_id);
}

bool ParamAggrScope::map_note_id_to_elt(int &elt, int note_id) const {
  if (is_note()) {
    return _note_spec_sptr->_elt_mapper.find_elt_for_id(elt, note_id);
  }
  elt = note_id;
  return true;
}

bool ParamAggrScope::map_elt_to_note_id(int &note_id, int elt) const {
  if (is_note()) {
    return _note_spec_sptr->_elt_mapper.find_id_for_elt(note_id, elt);
  }
  note_id = elt;
  return true;
}

int ParamAggrScope::add_note(int note_id) {
  if (!is_note()) {
    return -1;
  }
  forget_last_elt();
  return _note_spec_sptr->_elt_mapper.add_id(note_id);
}

void ParamAggrScope::mark_note_for_removal(int note_id) {
  int elt = -1;
  if (!is_note() || !_note_spec_sptr->_elt_mapper.find_elt_for_id(elt, note_id)) {
    return;
  }
  _note_spec_sptr->_note_rem.fill_bit(elt);
  if (_callback_note_ptr != nullptr) {
    _callback_note_ptr->notify_update_needed();
  }
}

void ParamAggrScope::remove_marked_notes() {
  if (!is_note()) {
    return;
  }
  forget_last_elt();
  NoteSpecific &spec = *_note_spec_sptr;
  const int nbr_elt = spec._note_rem.get_nbr_elt();
  for (int elt = spec._note_rem.get_next_bit_set_from(0, nbr_elt); elt >= 0 && elt < nbr_elt;
       elt = spec._note_rem.get_next_bit_set_from(elt + 1, nbr_elt)) {
    spec._elt_mapper.remove_elt(elt);
  }
  spec._note_rem.clear();
}

int ParamAggrScope::get_param_val(int note_id, int index, double &val) const {
  int elt = -1;
  if (!map_note_id_to_elt(elt, note_id) || !is_elt_valid(elt)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return _elt_arr[size_t(elt)]->get_param_val(index, val);
}

bool ParamAggrScope::beg_gest_manual(int elt, int index, int emit_id, const PrioMap &prio_map) {
  return is_elt_valid(elt) && _elt_arr[size_t(elt)]->beg_gest_manual(index, emit_id, prio_map);
}

void ParamAggrScope::end_gest_manual(int elt, int index, int emit_id) {
  if (is_elt_valid(elt)) {
    _elt_arr[size_t(elt)]->end_gest_manual(index, emit_id);
  }
}

void ParamAggrScope::end_all_gest_manual(ParamGestEndInterface &receiver, int emit_id) {
  for (int elt = 0; elt < get_nbr_elt(); ++elt) {
    _elt_arr[size_t(elt)]->end_all_gest_manual(receiver, emit_id, elt);
  }
}

} // namespace kiv::lurn
