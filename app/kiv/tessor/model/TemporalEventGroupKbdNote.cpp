#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"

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

} // namespace kiv::tessor::model
