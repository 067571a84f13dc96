#include "kiv/tessor/model/SampleCompBlock.h"

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/tessor/model/HexText.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/TapeInstanceWalk.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <algorithm>
#include <cmath>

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

bool SampleCompBlock::is_used(const PatternInstanceTape &instance) const {
  const Sample *sample = get_ancestor_ptr<Sample>();
  return sample != nullptr && &instance.get_sample() == sample && plays(instance);
}

bool SampleCompBlock::uses(const PatternInstanceTape &instance) const {
  const Sample *sample = get_ancestor_ptr<Sample>();
  return sample != nullptr && walk::find_sample(instance, false) == sample && plays(instance);
}

bool SampleCompBlock::plays(const PatternInstanceTape &instance) const {
  const Sample *sample = get_ancestor_ptr<Sample>();
  const double rate = sample->get_sample_freq();
  const double core = instance.get_core_duration();
  Root *root = get_ancestor_ptr<Root>();
  if (!(rate > 0.0) || !std::isfinite(core) || !(core > 0.0) || root == nullptr) {
    return false;
  }
  const double block_start = static_cast<double>(get_position()) / rate;
  const double block_end = static_cast<double>(get_position() + get_duration()) / rate;
  const kiv::lurn::SeqInfoLinearTime &silt = root->get_silt();
  const double time_rate = silt.get_sample_freq();
  const auto time_of = [&](double beat) { return silt.conv_beat_to_spl_f(beat) / time_rate; };

  const double position = instance.get_position();
  const double duration = instance.get_duration();
  const double phase = instance.get_loop_phase();
  const double offset = instance.get_class_offset();
  double t = phase - offset;
  if (phase > 0.0) {
    t -= core;
  }
  for (; t < duration; t += core) {
    const double origin = time_of(position + t - offset);
    const double pass_start = time_of(position + t) - origin;
    const double pass_end = time_of(position + t + core) - origin;
    if (std::max(block_start, pass_start) < std::min(block_end, pass_end)) {
      return true;
    }
  }
  return false;
}

bool SampleCompBlock::is_used(const Track &track) const {
  return walk::any_instance(track, walk::Removed::visit,
                            [this](const PatternInstanceTape &instance) { return uses(instance); });
}

bool SampleCompBlock::is_used(const Plugin &plugin) const {
  return walk::any_instance(plugin, walk::Removed::visit,
                            [this](const PatternInstanceTape &instance) { return uses(instance); });
}

bool SampleCompBlock::is_used(const Rack &rack) const {
  const Sample *sample = get_ancestor_ptr<Sample>();
  return (sample != nullptr && walk::plays_rack_sample(rack, *sample)) ||
         walk::any_instance(rack, walk::Removed::visit,
                            [this](const PatternInstanceTape &instance) { return uses(instance); });
}

bool SampleCompBlock::is_used() const {
  const Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return false;
  }
  for (const Rack &rack : root->_rack_arr) {
    if (is_used(rack)) {
      return true;
    }
  }
  return false;
}

std::string SampleCompBlock::to_string(const std::uint8_t *key_ptr) { return to_hex_text(key_ptr, KEY_SIZE); }

std::string SampleCompBlock::to_string(const Key &key) { return to_string(&key[0]); }

} // namespace kiv::tessor::model
