#pragma once

#include "kiv/tessor/model/Rack.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An audio connection from an output pin of one rack to an input pin of
// another.
class ConnectionRack : public kiv::vorl::Object {
public:
  explicit ConnectionRack(kiv::vorl::DocumentBase &document);
  ConnectionRack(const ConnectionRack &) = delete;
  ConnectionRack &operator=(const ConnectionRack &) = delete;
  // The creation hook: source reference, source pin, destination reference,
  // destination pin.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::ObjectRef<Rack> _src_ref;
  kiv::vorl::Int64 _src_pin;
  kiv::vorl::ObjectRef<Rack> _dst_ref;
  kiv::vorl::Int64 _dst_pin;
};

} // namespace kiv::tessor::model
