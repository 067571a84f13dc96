#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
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

    // The position, then the four bytes raw: 12 bytes.
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0: a field the stream cannot supply keeps its value.
    int read(kiv::util::BinaryStreamInput &stream);

    std::array<std::uint8_t, 4> _data{};
  };
  // Inside an open transaction: position, then the four bytes.
  void ext_set(const RawData &raw_data);
  void ext_set(double position, const std::uint8_t *data, std::size_t size);

  bool raw_data_changed() const { return _data.did_data_change(); }
  void ext_set_raw_data(const std::uint8_t *data, std::size_t size);
  // One undo step "Change Midi Event Data".
  void tx_set_raw_data(const std::uint8_t *data, std::size_t size);
  // Copies at most size bytes of the message; returns how many.
  std::size_t get_raw_data(std::uint8_t *buffer, std::size_t size) const;

  kiv::vorl::Blob _data;

private:
  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
