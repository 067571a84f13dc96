#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A tempo change, in beats per minute.
class Tempo : public TemporalEvent {
public:
  explicit Tempo(kiv::vorl::DocumentBase &document);
  Tempo(const Tempo &) = delete;
  Tempo &operator=(const Tempo &) = delete;
  // The creation hook: the position, then the tempo in beats per minute.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Float64 _tempo;
};

} // namespace kiv::tessor::model
