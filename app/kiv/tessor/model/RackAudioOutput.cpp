#include "kiv/tessor/model/RackAudioOutput.h"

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

} // namespace kiv::tessor::model
