#pragma once

#include "kiv/vorl/BasicType.h"
#include "kiv/vorl/DocumentBase.h"
#include "kiv/vorl/MachineCode.h"

#include <cstdint>
#include <type_traits>

namespace kiv::vorl {

// The shared part of Bool, Int64 and Float64: a current and an old value (the
// value at the last synchronization) and the two assignment paths. The member
// counts as changed exactly while the two values differ, and then holds one
// change mark (invalidate) on itself and its ancestors.
template <class V, void (*BUILD_SET)(MachineCode::Buffer &, std::int64_t, V, V)>
class ScalarMember : public BasicType {
public:
  V get_old_value() const { return _old_value; }
  bool did_value_change() const { return !same(_value, _old_value); }

  // The non-recording assignment: the transaction executor applies set
  // instructions through it. Does nothing when v is the value held.
  void set(V v) {
    if (same(v, _value)) {
      return;
    }
    const bool was_changed = did_value_change();
    _value = v;
    const bool is_changed = did_value_change();
    if (is_changed && !was_changed) {
      invalidate();
    } else if (!is_changed && was_changed) {
      validate();
    }
  }

protected:
  explicit ScalarMember(DocumentBase &document) : BasicType(document) {}

  // Exact comparison; NaN counts as equal to NaN, so that a NaN held does not
  // look changed forever and leave the change marks unbalanced.
  static bool same(V a, V b) {
    if constexpr (std::is_floating_point_v<V>) {
      return a == b || (a != a && b != b);
    } else {
      return a == b;
    }
  }

  // The recording assignment: one set instruction with the new and the
  // previous value, then the change applied. The value held records nothing.
  void make_transaction_and_set(V v) {
    if (same(v, _value)) {
      return;
    }
    BUILD_SET(use_document().use_transaction(), get_ref(), _value, v);
    set(v);
  }

  V get_value() const { return _value; }

  void do_backup() override { make_transaction_and_set(V{}); }

  void do_synchronize() override {
    _old_value = _value;
    BasicType::do_synchronize();
  }

private:
  V _value{};
  V _old_value{};
};

} // namespace kiv::vorl
