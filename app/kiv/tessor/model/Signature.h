#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Int64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A time-signature change.
class Signature : public TemporalEvent {
public:
  explicit Signature(kiv::vorl::DocumentBase &document);
  Signature(const Signature &) = delete;
  Signature &operator=(const Signature &) = delete;
  // The creation hook: the position, the numerator, the denominator.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Int64 _numerator;
  kiv::vorl::Int64 _denominator;
};

} // namespace kiv::tessor::model
