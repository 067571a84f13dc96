#include "kiv/tessor/model/RackAudioOutput.h"

#include "kiv/tessor/model/AudioOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

RackAudioOutput::RackAudioOutput(kiv::vorl::DocumentBase &document) : Rack(document) {}

void RackAudioOutput::declare() {
  kiv::vorl::ClassDescription<RackAudioOutput> &cdm = kiv::vorl::ClassDescription<RackAudioOutput>::use();
  cdm.set_name("kiv.tessor.RackAudioOutput");
  cdm.inherit<Rack>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

void RackAudioOutput::ext_init() {
  kiv::vorl::Args args;
  args.push(std::string("Audio Output")).push(std::string("Dranvek#KivTessorAudioOutput"));
  auto it = _plugin_arr.insert<AudioOutput>(_plugin_arr.end(), args);
  if (!it.is_end()) {
    it->use_pin_conf().ext_set({2}, {}, 0, 0);
  }
}

AudioOutput *RackAudioOutput::use_audio_output() {
  if (_plugin_arr.empty()) {
    return nullptr;
  }
  return dynamic_cast<AudioOutput *>(&_plugin_arr.back());
}

} // namespace kiv::tessor::model
