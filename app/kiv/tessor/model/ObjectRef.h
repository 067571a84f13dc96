#pragma once

#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

#include <cstdint>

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

  std::int64_t get_object_ref() const { return _object_ref.get(); }
  // The selected object, or null; an element being removed by the change
  // under observation resolves its old reference.
  kiv::vorl::Object *get_object_ptr() const;
  // Null also for an object of another class.
  template <class T> T *get_object_ptr() const { return dynamic_cast<T *>(get_object_ptr()); }
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::ObjectRef<kiv::vorl::Object> _object_ref;
};

} // namespace kiv::tessor::model
