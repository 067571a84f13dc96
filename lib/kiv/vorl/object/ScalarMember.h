#pragma once

#include "kiv/vorl/object/BasicType.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <bit>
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

  // What is held, compared exactly: a double by its bits, so that -0.0 set by
  // an instruction (a document read, another user's edit) is kept as such and
  // every replica holds the same bits; NaN counts as equal to NaN, so that a
  // NaN held does not look changed forever and leave the change marks
  // unbalanced.
  static bool same(V a, V b) {
    if constexpr (std::is_floating_point_v<V>) {
      return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (a != a && b != b);
    } else {
      return a == b;
    }
  }

protected:
  explicit ScalarMember(DocumentBase &document) : BasicType(document) {}

  // Values as the user assigns them: 0.0 and -0.0 are one value.
  static bool equal(V a, V b) {
    if constexpr (std::is_floating_point_v<V>) {
      return a == b || (a != a && b != b);
    } else {
      return a == b;
    }
  }

  // The recording assignment: one set instruction with the new and the
  // previous value, then the change applied. The value held records nothing.
  void make_transaction_and_set(V v) {
    if (!equal(v, _value)) {
      record_set(v);
    }
  }

  V get_value() const { return _value; }

  // Back to exactly the starting value (0.0, not -0.0), so that running the
  // transaction backwards restores the bits held.
  void do_backup() override {
    if (!same(V{}, _value)) {
      record_set(V{});
    }
  }

  void do_synchronize() override {
    _old_value = _value;
    BasicType::do_synchronize();
  }

private:
  void record_set(V v) {
    BUILD_SET(use_document().use_transaction(), get_ref(), _value, v);
    set(v);
  }

  V _value{};
  V _old_value{};
};

} // namespace kiv::vorl
