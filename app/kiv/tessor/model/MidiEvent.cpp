#include "kiv/tessor/model/MidiEvent.h"

#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <algorithm>

namespace kiv::tessor::model {

MidiEvent::MidiEvent(kiv::vorl::DocumentBase &document)
    : TemporalEvent(document), _data(document), _tx_session_guard(document) {
  _data.set_inline(true);
  _data.push_encoder_hexadecimal();
}

void MidiEvent::declare() {
  kiv::vorl::ClassDescription<MidiEvent> &cdm = kiv::vorl::ClassDescription<MidiEvent>::use();
  cdm.set_name("kiv.tessor.MidiEvent");
  cdm.inherit<TemporalEvent>();
  cdm.push_var_desc(&MidiEvent::_data, "_data");
  kiv::vorl::ClassDescManager::declare(cdm);
}

MidiEvent::RawData::RawData(double position, const std::uint8_t *data, std::size_t size)
    : TemporalEvent::RawData(position) {
  std::copy_n(data, std::min(size, _data.size()), _data.begin());
}

MidiEvent::RawData::RawData(const MidiEvent &event)
    : RawData(event._position, event._data.get().data(), event._data.get().size()) {}

void MidiEvent::ext_set(const RawData &raw_data) {
  TemporalEvent::ext_set(raw_data);
  _data.set(raw_data._data.data(), static_cast<std::uint32_t>(raw_data._data.size()));
}

void MidiEvent::RawData::write(kiv::util::BinaryStreamOutputBase &stream) const {
  TemporalEvent::RawData::write(stream);
  stream.write(_data.data(), static_cast<std::uint32_t>(_data.size()));
}

int MidiEvent::RawData::read(kiv::util::BinaryStreamInput &stream) {
  static_cast<void>(TemporalEvent::RawData::read(stream));
  const std::uint8_t *bytes = nullptr;
  if (stream.read(bytes, static_cast<std::uint32_t>(_data.size())) == 0) {
    std::copy_n(bytes, _data.size(), _data.begin());
  }
  return 0;
}

void MidiEvent::ext_set(double position, const std::uint8_t *data, std::size_t size) {
  ext_set_position(position);
  ext_set_raw_data(data, size);
}

void MidiEvent::ext_set_raw_data(const std::uint8_t *data, std::size_t size) {
  _data.set(data, static_cast<std::uint32_t>(size));
}

void MidiEvent::tx_set_raw_data(const std::uint8_t *data, std::size_t size) {
  trace_op("kiv::tessor::model::MidiEvent::tx_set_raw_data");
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_set_raw_data(data, size);
  root->set_scribe_metadata("Change Midi Event Data");
  _tx_session_guard.commit();
}

std::size_t MidiEvent::get_raw_data(std::uint8_t *buffer, std::size_t size) const {
  const auto &bytes = _data.get();
  const std::size_t n = std::min(size, bytes.size());
  std::copy_n(bytes.begin(), n, buffer);
  return n;
}

} // namespace kiv::tessor::model
