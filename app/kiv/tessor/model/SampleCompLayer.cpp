#include "kiv/tessor/model/SampleCompLayer.h"

#include "kiv/tessor/model/Sample.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

namespace kiv::tessor::model {

SampleCompLayer::SampleCompLayer(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _comp_type(document), _block_coll(document), _tx_session_guard(document) {}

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

int SampleCompLayer::get_quality() const {
  const Sample *sample = get_ancestor_ptr<Sample>();
  if (sample == nullptr) {
    return -1;
  }
  if (this == &sample->_low_q_layer) {
    return 0;
  }
  if (this == &sample->_med_q_layer) {
    return 1;
  }
  if (this == &sample->_high_q_layer) {
    return 2;
  }
  return -1;
}

std::int64_t SampleCompLayer::get_upload_state() const {
  std::int64_t frames = 0;
  for (const SampleCompBlock &block : _block_coll) {
    frames += block.get_duration();
  }
  return frames;
}

bool SampleCompLayer::is_complete() const {
  const Sample *sample = get_ancestor_ptr<Sample>();
  return sample != nullptr && sample->get_nbr_sample() == get_upload_state();
}

void SampleCompLayer::ext_add_block(const std::uint8_t *key_ptr, std::uint32_t key_len, std::int64_t position,
                                    std::int64_t duration) {
  kiv::vorl::Args args;
  args.push(key_ptr, key_len).push(position).push(duration);
  _block_coll.insert(args);
}

void SampleCompLayer::tx_add_block(const std::uint8_t *key_ptr, std::uint32_t key_len, std::int64_t position,
                                   std::int64_t duration) {
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_add_block(key_ptr, key_len, position, duration);
  _tx_session_guard.commit();
}

} // namespace kiv::tessor::model
