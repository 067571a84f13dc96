#pragma once

#include "kiv/tessor/model/Plugin.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An audio connection between pins of two plug-ins of one rack.
class ConnectionPlugin : public kiv::vorl::Object {
public:
  explicit ConnectionPlugin(kiv::vorl::DocumentBase &document);
  ConnectionPlugin(const ConnectionPlugin &) = delete;
  ConnectionPlugin &operator=(const ConnectionPlugin &) = delete;
  // The creation hook: source reference, source pin, destination reference,
  // destination pin.
  void ctor(kiv::vorl::Args &args);
  // Ordered by object reference.
  bool operator<(const ConnectionPlugin &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::ObjectRef<Plugin> _src_ref;
  kiv::vorl::Int64 _src_pin;
  kiv::vorl::ObjectRef<Plugin> _dst_ref;
  kiv::vorl::Int64 _dst_pin;
};

} // namespace kiv::tessor::model
