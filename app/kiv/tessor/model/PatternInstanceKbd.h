#pragma once

#include "kiv/tessor/model/PatternInstance.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An instance of a MIDI pattern class.
class PatternInstanceKbd : public PatternInstance {
public:
  explicit PatternInstanceKbd(kiv::vorl::DocumentBase &document);
  PatternInstanceKbd(const PatternInstanceKbd &) = delete;
  PatternInstanceKbd &operator=(const PatternInstanceKbd &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
};

} // namespace kiv::tessor::model
