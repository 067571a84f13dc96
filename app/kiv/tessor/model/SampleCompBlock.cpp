#include "kiv/tessor/model/SampleCompBlock.h"

#include "kiv/txt/out/Print.h"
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

SampleCompBlock::Key SampleCompBlock::use_blob_key() const {
  Key key{};
  const auto &bytes = _blob_key.get();
  for (int i = 0; i < KEY_SIZE && static_cast<std::size_t>(i) < bytes.size(); ++i) {
    key[i] = bytes[static_cast<std::size_t>(i)];
  }
  return key;
}

std::string SampleCompBlock::to_string(const std::uint8_t *key_ptr) {
  std::string text;
  kiv::txt::out::Print p;
  for (int i = 0; i < KEY_SIZE; ++i) {
    p.print("%1m2rw0x%").arg(static_cast<unsigned>(key_ptr[i]));
    text += static_cast<const std::string &>(p);
  }
  return text;
}

std::string SampleCompBlock::to_string(const Key &key) { return to_string(&key[0]); }

} // namespace kiv::tessor::model
