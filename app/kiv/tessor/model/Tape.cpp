#include "kiv/tessor/model/Tape.h"

#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

namespace kiv::tessor::model {

Tape::Tape(kiv::vorl::DocumentBase &document) : Plugin(document), _client_tape_data_coll(document) {}

void Tape::declare() {
  kiv::vorl::ClassDescription<Tape> &cdm = kiv::vorl::ClassDescription<Tape>::use();
  cdm.set_name("kiv.tessor.Tape");
  cdm.inherit<Plugin>();
  cdm.push_var_desc(&Tape::_client_tape_data_coll, "_client_tape_data_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

std::int64_t Tape::get_input_pin_nbr() const {
  const std::int64_t user_id = use_document().get_user_id();
  for (const ClientTapeData &record : _client_tape_data_coll) {
    if (record._user_id == user_id) {
      return record._input_pin_nbr;
    }
  }
  return -1;
}

void Tape::ext_remove_input_pin_all_clients() {
  for (ClientTapeData &record : _client_tape_data_coll) {
    record._input_pin_nbr = -1;
  }
}

kiv::vorl::Collection<PatternClass>::iterator Tape::ext_add_pattern_class() {
  kiv::vorl::Args none;
  auto it = _pattern_class_coll.insert<PatternClassTape>(none);
  kiv::vorl::Args group_none;
  (*it)._temporal_event_group_coll.insert<TemporalEventGroupTapeNote>(group_none);
  return it;
}

} // namespace kiv::tessor::model
