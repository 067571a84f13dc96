#pragma once

#include "kiv/tessor/model/PatternClass.h"
#include "kiv/vorl/object/Collection.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A MIDI pattern class.
class PatternClassKbd : public PatternClass {
public:
  explicit PatternClassKbd(kiv::vorl::DocumentBase &document);
  PatternClassKbd(const PatternClassKbd &) = delete;
  PatternClassKbd &operator=(const PatternClassKbd &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Inside an open transaction: a note in the class's note group (made
  // when missing).
  kiv::vorl::Collection<TemporalEvent>::iterator ext_add_note(double position, double duration, std::int64_t index,
                                                              double velocity);
};

} // namespace kiv::tessor::model
