#include "kiv/tessor/model/SampleCompBlock.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

SampleCompBlock::SampleCompBlock(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _blob_key(document), _position(document), _duration(document) {
  _blob_key.set_inline(true);
  _blob_key.push_encoder_hexadecimal();
}

void SampleCompBlock::ctor(kiv::vorl::Args &args) {
  _blob_key.ctor(args);
  _position.ctor(args);
  _duration.ctor(args);
}

bool SampleCompBlock::operator<(const SampleCompBlock &other) const {
  if (_position != other._position) {
    return _position < other._position;
  }
  return get_ref() < other.get_ref();
}

void SampleCompBlock::declare() {
  kiv::vorl::ClassDescription<SampleCompBlock> &cdm = kiv::vorl::ClassDescription<SampleCompBlock>::use();
  cdm.set_name("kiv.tessor.SampleCompBlock");
  cdm.push_var_desc(&SampleCompBlock::_blob_key, "_blob_key");
  cdm.push_var_desc(&SampleCompBlock::_position, "_position");
  cdm.push_var_desc(&SampleCompBlock::_duration, "_duration");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
