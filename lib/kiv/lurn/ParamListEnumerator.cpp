#include "kiv/lurn/ParamListEnumerator.h"

#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/PortInterface.h"

#include <typeinfo>

namespace kiv::lurn {

namespace {

PatternInterface &resolve(PatternInterface &pat, bool latest_flag) {
  return HandleNav<PatternInterface>::use(pat, latest_flag);
}

} // namespace

ParamListEnumerator::ParamListEnumerator(PatternInterface &pat, bool latest_flag)
    : _pat(resolve(pat, latest_flag)), _latest_flag(latest_flag), _nbr_ports(_pat.get_nbr_param_ports()) {
  if (_pat.has_evt_track_note()) {
    _nbr_notes = use_track().get_nbr_notes();
  }
  start();
}

void ParamListEnumerator::start() {
  _pos = 0;
  _note_ptr = nullptr;
  update_data();
}

void ParamListEnumerator::iterate() {
  ++_pos;
  update_data();
}

bool ParamListEnumerator::check_invariant() const {
  if (_pat.get_nbr_param_ports() != _nbr_ports) {
    return false;
  }
  return !_pat.has_evt_track_note() || use_track().get_nbr_notes() == _nbr_notes;
}

EvtTrackNoteInterface &ParamListEnumerator::use_track() const {
  return HandleNav<EvtTrackNoteInterface>::use(_pat.use_evt_track_note(), _latest_flag);
}

void ParamListEnumerator::update_data() {
  _list_ptr = nullptr;
  _note_ptr = nullptr;
  _scope = kiv::smev::ParamScope_GLOBAL;
  _element = 0;
  if (_pos < _nbr_ports) {
    PortInterface &port =
        HandleNav<PortInterface>::use(_pat.use_param_port(_pat.get_param_port_id(_pos)), _latest_flag);
    _list_ptr = &port;
    _scope = port.get_scope();
    _element = port.get_element();
  } else if (_pos < _nbr_ports + _nbr_notes) {
    EvtTrackNoteInterface &track = use_track();
    const std::int32_t note_id = track.get_note_id(_pos - _nbr_ports);
    _scope = kiv::smev::ParamScope_DATA_NOTE_IN;
    _element = note_id;
    try {
      EvtNoteInterface &note = HandleNav<EvtNoteInterface>::use(track.use_note(note_id), _latest_flag);
      _note_ptr = &note;
      _list_ptr = &note;
    } catch (const std::bad_cast &) {
      // Not a versioned note: no list.
    }
  }
}

ParamListEnumeratorConst::ParamListEnumeratorConst(const PatternInterface &pat, bool latest_flag)
    : _enumerator(const_cast<PatternInterface &>(pat), latest_flag) {}

} // namespace kiv::lurn
