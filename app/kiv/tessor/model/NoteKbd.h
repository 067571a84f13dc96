#pragma once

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
    // The index is truncated to 32 bits.
    explicit RawData(const NoteKbd &note);

    std::int32_t _index = 0;
    double _velocity = 0.0;
  };
  // Inside an open transaction: position, duration, index, velocity.
  void ext_set(const RawData &raw_data);

  kiv::vorl::Int64 _index;
  kiv::vorl::Float64 _velocity;
};

} // namespace kiv::tessor::model
