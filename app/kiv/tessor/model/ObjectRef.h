#pragma once

#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One element of a selection: the reference of a selected object.
class ObjectRef : public kiv::vorl::Object {
public:
  explicit ObjectRef(kiv::vorl::DocumentBase &document);
  ObjectRef(const ObjectRef &) = delete;
  ObjectRef &operator=(const ObjectRef &) = delete;
  // The creation hook: the reference of the object to select.
  void ctor(kiv::vorl::Args &args);
  // Ordered by the selected object's reference.
  bool operator<(const ObjectRef &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::ObjectRef<kiv::vorl::Object> _object_ref;
};

} // namespace kiv::tessor::model
