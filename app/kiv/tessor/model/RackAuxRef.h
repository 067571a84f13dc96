#pragma once

#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class RackAux;

// The aux rack a send feeds.
class RackAuxRef : public kiv::vorl::Object {
public:
  explicit RackAuxRef(kiv::vorl::DocumentBase &document);
  RackAuxRef(const RackAuxRef &) = delete;
  RackAuxRef &operator=(const RackAuxRef &) = delete;
  // The creation hook: the aux rack's reference.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::ObjectRef<RackAux> _aux_ref;
};

} // namespace kiv::tessor::model
