#include "kiv/tessor/model/MidiEvent.h"

#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

#include <algorithm>

namespace kiv::tessor::model {

MidiEvent::MidiEvent(kiv::vorl::DocumentBase &document) : TemporalEvent(document), _data(document) {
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

} // namespace kiv::tessor::model
