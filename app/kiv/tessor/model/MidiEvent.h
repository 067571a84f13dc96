#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Blob.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One MIDI channel message at a position.
class MidiEvent : public TemporalEvent {
public:
  explicit MidiEvent(kiv::vorl::DocumentBase &document);
  MidiEvent(const MidiEvent &) = delete;
  MidiEvent &operator=(const MidiEvent &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  class RawData : public TemporalEvent::RawData {
  public:
    RawData() = default;
    // The first four bytes; missing ones are 0.
    RawData(double position, const std::uint8_t *data, std::size_t size);
    explicit RawData(const MidiEvent &event);

    std::array<std::uint8_t, 4> _data{};
  };
  // Inside an open transaction: position, then the four bytes.
  void ext_set(const RawData &raw_data);

  kiv::vorl::Blob _data;
};

} // namespace kiv::tessor::model
