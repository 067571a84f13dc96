#pragma once

#include "kiv/tessor/model/PatternClass.h"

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
};

} // namespace kiv::tessor::model
