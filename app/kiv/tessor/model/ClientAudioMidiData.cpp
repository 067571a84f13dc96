#include "kiv/tessor/model/ClientAudioMidiData.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

ClientAudioMidiData::ClientAudioMidiData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _audio_config_cue(document), _midi_device_cue(document) {}

bool ClientAudioMidiData::operator<(const ClientAudioMidiData &other) const { return get_ref() < other.get_ref(); }

void ClientAudioMidiData::declare() {
  kiv::vorl::ClassDescription<ClientAudioMidiData> &cdm = kiv::vorl::ClassDescription<ClientAudioMidiData>::use();
  cdm.set_name("kiv.tessor.ClientAudioMidiData");
  cdm.push_var_desc(&ClientAudioMidiData::_audio_config_cue, "_audio_config_cue");
  cdm.push_var_desc(&ClientAudioMidiData::_midi_device_cue, "_midi_device_cue");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
