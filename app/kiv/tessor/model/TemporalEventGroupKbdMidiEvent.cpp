#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

TemporalEventGroupKbdMidiEvent::TemporalEventGroupKbdMidiEvent(kiv::vorl::DocumentBase &document)
    : TemporalEventGroup(document), _dsp_identifier(document) {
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

} // namespace kiv::tessor::model
