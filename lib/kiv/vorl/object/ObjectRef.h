#pragma once

#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/ObjectRefMaster.h"

#include <concepts>
#include <cstdint>

namespace kiv::vorl {

// A member holding the reference of another object of the same document (0
// for none), handed out typed on demand. It does not follow the life of its
// target: after the target is erased it keeps the number and the pointer
// reads null. Every ObjectRef is described by the one class
// "kiv.vorl.ObjectRef".
template <class T>
class ObjectRef : public ObjectRefMaster {
public:
  using CdmClass = ObjectRefMaster;

  explicit ObjectRef(DocumentBase &document) : ObjectRefMaster(document) {}

  // The object under the current reference when it exists and is a T.
  operator T *() const { return find(_ref); }
  T *get_old_ptr() const { return find(_old_ref); }
  std::int64_t get_old_ref() const { return _old_ref; }
  bool did_ref_change() const { return _ref != _old_ref; }

  // Recording assignments: the object's reference, 0 for null.
  ObjectRef &operator=(const T *object_ptr) {
    make_transaction_and_set(object_ptr != nullptr ? object_ptr->get_ref() : 0);
    return *this;
  }
  // Any integer, so that `= 0` is not ambiguous with the null pointer.
  template <std::integral I>
  ObjectRef &operator=(I ref) {
    make_transaction_and_set(static_cast<std::int64_t>(ref));
    return *this;
  }
  using ObjectRefMaster::ctor;

protected:
  void do_ctor_ref(std::int64_t ref) override { make_transaction_and_set(ref); }
  std::int64_t do_get() const override { return _ref; }
  void do_set(std::int64_t ref) override { make_transaction_and_set(ref); }

  // Non-recording, with the change marks of a scalar member.
  void do_set_ref(std::int64_t ref) override {
    if (ref == _ref) {
      return;
    }
    const bool was_changed = did_ref_change();
    _ref = ref;
    if (did_ref_change() && !was_changed) {
      invalidate();
    } else if (!did_ref_change() && was_changed) {
      validate();
    }
  }

  // Records the reference 0.
  void do_backup() override { make_transaction_and_set(0); }

  void do_synchronize() override {
    _old_ref = _ref;
    ObjectRefMaster::do_synchronize();
  }

private:
  T *find(std::int64_t ref) const {
    if (ref == 0) {
      return nullptr;
    }
    return use_document().template get_object<T>(ref);
  }

  void make_transaction_and_set(std::int64_t ref) {
    if (ref == _ref) {
      return;
    }
    MachineCode::build_object_ref_set(use_document().use_transaction(), get_ref(), _ref, ref);
    set_ref(ref);
  }

  std::int64_t _ref = 0;
  std::int64_t _old_ref = 0;
};

} // namespace kiv::vorl
