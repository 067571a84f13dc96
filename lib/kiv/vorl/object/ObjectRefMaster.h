#pragma once

#include "kiv/vorl/object/BasicType.h"

#include <cstdint>

namespace kiv::vorl {

class Args;

// The common face of every object-reference member (class
// "kiv.vorl.ObjectRef"), so that creation arguments, readers and writers
// handle all ObjectRef<T> alike. The base itself holds nothing.
class ObjectRefMaster : public BasicType {
public:
  explicit ObjectRefMaster(DocumentBase &document) : BasicType(document) {}

  // Takes the next creation argument as a reference when the list is not empty.
  void ctor(Args &args);
  // Recording assignments of a reference (0 for none).
  void ctor(std::int64_t ref) { do_ctor_ref(ref); }
  void set(std::int64_t ref) { do_set(ref); }
  // The reference held, 0 when it points nowhere.
  std::int64_t get() const { return do_get(); }
  // The non-recording assignment, used when set instructions are executed
  // or reversed.
  void set_ref(std::int64_t ref) { do_set_ref(ref); }

protected:
  virtual void do_ctor_ref(std::int64_t) {}
  virtual std::int64_t do_get() const { return 0; }
  virtual void do_set(std::int64_t) {}
  virtual void do_set_ref(std::int64_t) {}
};

} // namespace kiv::vorl
