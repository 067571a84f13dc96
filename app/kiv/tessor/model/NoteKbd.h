#pragma once

#include <string>

#include "kiv/tessor/model/Note.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A keyboard note: note number 0 to 127 and normalised velocity.
class NoteKbd : public Note {
public:
  explicit NoteKbd(kiv::vorl::DocumentBase &document);
  NoteKbd(const NoteKbd &) = delete;
  NoteKbd &operator=(const NoteKbd &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  class RawData : public Note::RawData {
  public:
    RawData() = default;
    RawData(double position, double duration, std::int32_t index, double velocity)
        : _index(index), _velocity(velocity) {
      _position = position;
      _duration = duration;
    }
    // The index is truncated to 32 bits.
    explicit RawData(const NoteKbd &note);

    // Position, duration, index as int32, velocity: 28 bytes.
    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // Always 0: a field the stream cannot supply keeps its value.
    int read(kiv::util::BinaryStreamInput &stream);

    std::int32_t _index = 0;
    double _velocity = 0.0;
  };
  // Inside an open transaction: position, duration, index, velocity.
  void ext_set(const RawData &raw_data);

  std::int64_t get_index() const { return _index; }
  double get_velocity() const { return _velocity; }
  bool index_changed() const { return _index.did_value_change(); }
  bool velocity_changed() const { return _velocity.did_value_change(); }
  void ext_set_index(std::int64_t index) { _index = index; }
  void ext_set_velocity(double velocity) { _velocity = velocity; }

  // Keeps the index within 0 to 127 and the velocity within 0 to 1.
  void intersect_note_index_delta_range(Range<std::int64_t> &range) const;
  void intersect_velocity_delta_range(Range<double> &range) const;

  // "C3" for 60, "C-2" for 0; a negative number gets no letter.
  static std::string to_name(std::int64_t index);

  kiv::vorl::Int64 _index;
  kiv::vorl::Float64 _velocity;
};

} // namespace kiv::tessor::model
