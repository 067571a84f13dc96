#include "kiv/tessor/model/MidiEvent.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

MidiEvent::MidiEvent(kiv::vorl::DocumentBase &document) : TemporalEvent(document), _data(document) {
  _data.set_inline(true);
  _data.push_encoder_hexadecimal();
  sort_holder_on_change();
}

void MidiEvent::declare() {
  kiv::vorl::ClassDescription<MidiEvent> &cdm = kiv::vorl::ClassDescription<MidiEvent>::use();
  cdm.set_name("kiv.tessor.MidiEvent");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&MidiEvent::_data, "_data");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
