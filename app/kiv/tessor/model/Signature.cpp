#include "kiv/tessor/model/Signature.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

Signature::Signature(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _numerator(document), _denominator(document) {}

void Signature::ctor(kiv::vorl::Args &args) {
  _position.ctor(args);
  _numerator.ctor(args);
  _denominator.ctor(args);
}

void Signature::declare() {
  kiv::vorl::ClassDescription<Signature> &cdm = kiv::vorl::ClassDescription<Signature>::use();
  cdm.set_name("kiv.tessor.Signature");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&Signature::_numerator, "_numerator");
  cdm.push_var_desc(&Signature::_denominator, "_denominator");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
