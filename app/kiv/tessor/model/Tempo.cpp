#include "kiv/tessor/model/Tempo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Tempo::Tempo(kiv::vorl::DocumentBase &document) : TemporalEvent(document), _tempo(document) {}

void Tempo::ctor(kiv::vorl::Args &args) {
  _position.ctor(args);
  _tempo.ctor(args);
}

void Tempo::declare() {
  kiv::vorl::ClassDescription<Tempo> &cdm = kiv::vorl::ClassDescription<Tempo>::use();
  cdm.set_name("kiv.tessor.Tempo");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&Tempo::_tempo, "_tempo");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
