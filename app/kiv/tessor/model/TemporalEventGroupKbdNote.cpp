#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"

#include "kiv/tessor/model/Note.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

TemporalEventGroupKbdNote::TemporalEventGroupKbdNote(kiv::vorl::DocumentBase &document)
    : TemporalEventGroup(document), _dsp_identifier(document) {
  _dsp_identifier.set_inline(true);
  _dsp_identifier.push_encoder_escaped_ascii();
}

void TemporalEventGroupKbdNote::ctor(kiv::vorl::Args &args) { _dsp_identifier.ctor(args); }

void TemporalEventGroupKbdNote::declare() {
  kiv::vorl::ClassDescription<TemporalEventGroupKbdNote> &cdm =
      kiv::vorl::ClassDescription<TemporalEventGroupKbdNote>::use();
  cdm.set_name("kiv.tessor.TemporalEventGroupKbdNote");
  cdm.inherit<TemporalEventGroup>();
  cdm.push_var_desc(&TemporalEventGroupKbdNote::_dsp_identifier, "_dsp_identifier");
  kiv::vorl::ClassDescManager::declare(cdm);
}

double TemporalEventGroupKbdNote::do_get_event_end(const TemporalEvent &event) const {
  // A peer's stray event that is no note counts by its position.
  const auto *note = dynamic_cast<const Note *>(&event);
  return note != nullptr ? note->get_end() : event.get_position();
}

} // namespace kiv::tessor::model
