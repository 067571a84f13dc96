#include "kiv/tessor/model/Track.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Track::Track(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _name(document), _quiet_flag(document), _temporal_event_coll(document),
      _client_data_coll(document), _private_flag(document), _midi_channel(document), _focus_note(document),
      _focus_note_cue(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
}

void Track::ctor(kiv::vorl::Args &args) { _private_flag.ctor(args); }

void Track::declare() {
  kiv::vorl::ClassDescription<Track> &cdm = kiv::vorl::ClassDescription<Track>::use();
  cdm.set_name("kiv.tessor.Track");
  cdm.push_var_desc(&Track::_name, "_name");
  cdm.push_var_desc(&Track::_quiet_flag, "_quiet_flag");
  cdm.push_var_desc(&Track::_temporal_event_coll, "_temporal_event_coll");
  cdm.push_var_desc(&Track::_client_data_coll, "_client_data_coll");
  cdm.push_var_desc(&Track::_private_flag, "_private_flag");
  cdm.push_var_desc(&Track::_midi_channel, "_midi_channel");
  cdm.push_var_desc(&Track::_focus_note, "_focus_note");
  cdm.push_var_desc(&Track::_focus_note_cue, "_focus_note_cue");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
