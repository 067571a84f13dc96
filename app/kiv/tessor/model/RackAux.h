#pragma once

#include "kiv/tessor/model/Rack.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An aux rack, fed by sends.
class RackAux : public Rack {
public:
  explicit RackAux(kiv::vorl::DocumentBase &document);
  RackAux(const RackAux &) = delete;
  RackAux &operator=(const RackAux &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
};

} // namespace kiv::tessor::model
