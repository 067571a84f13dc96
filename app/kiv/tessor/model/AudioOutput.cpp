#include "kiv/tessor/model/AudioOutput.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

AudioOutput::AudioOutput(kiv::vorl::DocumentBase &document) : Plugin(document) {}

void AudioOutput::declare() {
  kiv::vorl::ClassDescription<AudioOutput> &cdm = kiv::vorl::ClassDescription<AudioOutput>::use();
  cdm.set_name("kiv.tessor.AudioOutput");
  cdm.inherit<Plugin>();
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
