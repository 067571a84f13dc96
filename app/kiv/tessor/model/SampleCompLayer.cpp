#include "kiv/tessor/model/SampleCompLayer.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

SampleCompLayer::SampleCompLayer(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _comp_type(document), _block_coll(document) {}

void SampleCompLayer::ctor(kiv::vorl::Args &args) { _comp_type.ctor(args); }

void SampleCompLayer::declare() {
  kiv::vorl::EnumDescription<SampleCompLayer::CompType> &desc =
      kiv::vorl::EnumDescription<SampleCompLayer::CompType>::use();
  desc.set_name("kiv.tessor.SampleCompLayer.CompType");
  desc.push_enum_desc(CompType_VORBIS, "CompType_VORBIS");
  desc.push_enum_desc(CompType_WAVPACK, "CompType_WAVPACK");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<SampleCompLayer> &cdm = kiv::vorl::ClassDescription<SampleCompLayer>::use();
  cdm.set_name("kiv.tessor.SampleCompLayer");
  cdm.push_var_desc(&SampleCompLayer::_comp_type, "_comp_type");
  cdm.push_var_desc(&SampleCompLayer::_block_coll, "_block_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
