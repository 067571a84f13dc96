#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"

#include "kiv/tessor/model/PluginInfo.h"
#include "kiv/tessor/model/PluginInfoRepository.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

TemporalEventGroupKbdMidiEvent::TemporalEventGroupKbdMidiEvent(kiv::vorl::DocumentBase &document)
    : TemporalEventGroup(document), _dsp_identifier(document), _tx_session_guard(document) {
  _dsp_identifier.set_inline(true);
  _dsp_identifier.push_encoder_escaped_ascii();
}

void TemporalEventGroupKbdMidiEvent::ctor(kiv::vorl::Args &args) { _dsp_identifier.ctor(args); }

void TemporalEventGroupKbdMidiEvent::declare() {
  kiv::vorl::ClassDescription<TemporalEventGroupKbdMidiEvent> &cdm =
      kiv::vorl::ClassDescription<TemporalEventGroupKbdMidiEvent>::use();
  cdm.set_name("kiv.tessor.TemporalEventGroupKbdMidiEvent");
  cdm.inherit<TemporalEventGroup>();
  cdm.push_var_desc(&TemporalEventGroupKbdMidiEvent::_dsp_identifier, "_dsp_identifier");
  kiv::vorl::ClassDescManager::declare(cdm);
}

double TemporalEventGroupKbdMidiEvent::do_get_event_end(const TemporalEvent &event) const { return event.get_position(); }

TemporalEventGroup::EventColl::iterator
TemporalEventGroupKbdMidiEvent::ext_add_midi_event(const MidiEvent::RawData &raw_data) {
  kiv::vorl::Args none;
  auto it = _temporal_event_coll.insert<MidiEvent>(none);
  if (it != _temporal_event_coll.end()) {
    dynamic_cast<MidiEvent &>(*it).ext_set(raw_data);
  }
  return it;
}

TemporalEventGroup::EventColl::iterator
TemporalEventGroupKbdMidiEvent::tx_add_midi_event(const MidiEvent::RawData &raw_data) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return _temporal_event_coll.end();
  }
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return _temporal_event_coll.end();
  }
  auto it = ext_add_midi_event(raw_data);
  root->set_scribe_metadata("Add Midi Event");
  _tx_session_guard.commit();
  return it;
}

} // namespace kiv::tessor::model
