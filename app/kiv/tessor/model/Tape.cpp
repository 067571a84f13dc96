#include "kiv/tessor/model/Tape.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/TemporalEventGroupTapeNote.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/txt/out/Print.h"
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

ClientTapeData *Tape::use_self_client_data() const {
  const kiv::vorl::DocumentBase &document = use_document();
  if (auto *cached = document.get_object<ClientTapeData>(_self_client_data_ref)) {
    return cached;
  }
  _self_client_data_ref = 0;
  for (auto it = _client_tape_data_coll.begin(kiv::vorl::FindMask_CUR); !it.is_end(); ++it) {
    if (it->represents(document.get_user_id())) {
      _self_client_data_ref = it->get_ref();
      return const_cast<ClientTapeData *>(&*it);
    }
  }
  return nullptr;
}

ClientTapeData &Tape::ext_use_self_client_data() {
  if (ClientTapeData *self = use_self_client_data()) {
    return *self;
  }
  kiv::vorl::Args none;
  ClientTapeData &record = *_client_tape_data_coll.insert(none);
  _self_client_data_ref = record.get_ref();
  return record;
}

void Tape::do_update_client_data_cache() {
  if (is_invalid() && _client_tape_data_coll.is_invalid()) {
    _self_client_data_ref = 0;
    use_self_client_data();
  }
  Plugin::do_update_client_data_cache();
}

std::int64_t Tape::get_input_pin_nbr() const {
  const ClientTapeData *self = use_self_client_data();
  return self != nullptr ? self->get_input_pin_nbr() : -1;
}

bool Tape::input_pin_nbr_changed() const {
  const ClientTapeData *self = use_self_client_data();
  if (self == nullptr) {
    return _client_tape_data_coll.is_invalid();
  }
  return self->input_pin_nbr_changed() || self->was_inited();
}

bool Tape::can_change_input_pin_nbr() const {
  Root *root = get_ancestor_ptr<Root>();
  const ClientData *client_data = root != nullptr ? root->use_self_client_data() : nullptr;
  return client_data == nullptr || !client_data->use_playhead_info().is_recording();
}

template <class Fn> void Tape::for_other_tapes(Fn fn) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  for (Rack &rack : root->_rack_arr) {
    for (Plugin &plugin : rack.use_plugin_arr()) {
      auto *tape = dynamic_cast<Tape *>(&plugin);
      if (tape != nullptr && tape != this) {
        fn(*tape);
      }
    }
  }
}

void Tape::ext_set_input_pin_nbr_disable_other_record(std::int64_t pin) {
  if (!is_record_triggered()) {
    return;
  }
  for_other_tapes([pin](Tape &tape) {
    if (tape.get_input_pin_nbr() != pin) {
      return;
    }
    for (Track &track : tape.use_track_arr()) {
      track.ext_reset_record_trigger();
    }
  });
}

void Tape::ext_set_input_pin_nbr_remove_other_pin(std::int64_t pin) {
  for_other_tapes([pin](Tape &tape) {
    if (tape.get_input_pin_nbr() == pin) {
      tape.ext_remove_input_pin();
    }
  });
}

void Tape::ext_remove_input_pin() {
  ext_use_self_client_data().ext_set_input_pin_nbr(-1);
  for (Track &track : use_track_arr()) {
    track.ext_reset_record_trigger();
  }
}

void Tape::ext_remove_input_pin_all_clients() {
  for (ClientTapeData &record : _client_tape_data_coll) {
    record.ext_set_input_pin_nbr(-1);
  }
  for (Track &track : use_track_arr()) {
    track.ext_reset_record_trigger_all_clients();
  }
}

void Tape::ext_set_input_pin_nbr(std::int64_t pin) {
  ext_set_input_pin_nbr_disable_other_record(pin);
  ext_use_self_client_data().ext_set_input_pin_nbr(pin);
}

void Tape::tx_set_input_pin_nbr(std::int64_t pin) {
  kiv::txt::out::Print text;
  text.print("pin_nbr=%1% ").arg(pin);
  trace_op("kiv::tessor::model::Tape::tx_set_input_pin_nbr", text);
  if (!can_change_input_pin_nbr() || !Root::start_recorded_below(*this, use_session_guard())) {
    return;
  }
  ext_set_input_pin_nbr(pin);
  Root::set_scribe_metadata_below(*this, "Change Tape Input");
  use_session_guard().commit();
}

void Tape::tx_remove_input_pin() {
  trace_op("kiv::tessor::model::Tape::tx_remove_input_pin");
  if (!can_change_input_pin_nbr() || !Root::start_recorded_below(*this, use_session_guard())) {
    return;
  }
  ext_remove_input_pin();
  Root::set_scribe_metadata_below(*this, "Remove Tape Input");
  use_session_guard().commit();
}

kiv::vorl::Collection<PatternClass>::iterator Tape::ext_add_pattern_class() {
  kiv::vorl::Args none;
  auto it = _pattern_class_coll.insert<PatternClassTape>(none);
  kiv::vorl::Args group_none;
  (*it)._temporal_event_group_coll.insert<TemporalEventGroupTapeNote>(group_none);
  return it;
}

} // namespace kiv::tessor::model
