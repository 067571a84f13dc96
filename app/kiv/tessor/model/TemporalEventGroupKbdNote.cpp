#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"

#include "kiv/tessor/model/Note.h"
#include "kiv/tessor/model/PluginInfo.h"
#include "kiv/tessor/model/PluginInfoRepository.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

TemporalEventGroupKbdNote::TemporalEventGroupKbdNote(kiv::vorl::DocumentBase &document)
    : TemporalEventGroup(document), _dsp_identifier(document), _tx_session_guard(document) {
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

TemporalEventGroup::EventColl::iterator TemporalEventGroupKbdNote::ext_add_note(const NoteKbd::RawData &raw_data) {
  kiv::vorl::Args none;
  auto it = _temporal_event_coll.insert<NoteKbd>(none);
  if (it != _temporal_event_coll.end()) {
    dynamic_cast<NoteKbd &>(*it).ext_set(raw_data);
  }
  return it;
}

TemporalEventGroup::EventColl::iterator TemporalEventGroupKbdNote::tx_add_note(const NoteKbd::RawData &raw_data) {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return _temporal_event_coll.end();
  }
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return _temporal_event_coll.end();
  }
  auto it = ext_add_note(raw_data);
  root->set_scribe_metadata("Add Note");
  _tx_session_guard.commit();
  return it;
}

const ParamInfo *TemporalEventGroupKbdNote::get_param_note_index_ptr() const {
  if (_param_note_index_ptr == nullptr) {
    if (const Root *root = get_ancestor_ptr<Root>()) {
      const PluginInfoRepository &repository = root->use_plugin_info_repository();
      auto it = repository.find(get_dsp_identifier());
      if (it != repository.end()) {
        _param_note_index_ptr = it->get_note_index_ptr();
      }
    }
  }
  return _param_note_index_ptr;
}

} // namespace kiv::tessor::model
