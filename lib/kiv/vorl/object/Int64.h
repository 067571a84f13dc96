#pragma once

#include "kiv/vorl/object/ScalarMember.h"

#include <concepts>

namespace kiv::vorl {

class Args;

// A signed 64-bit member of a document class; 0 at creation. Arithmetic wraps
// around (two's complement) and records at most one instruction.
class Int64 : public ScalarMember<std::int64_t, &MachineCode::build_int64_set> {
public:
  explicit Int64(DocumentBase &document) : ScalarMember(document) {}

  operator std::int64_t() const { return get_value(); }
  // Any integer operand, so that `count == 0` is not ambiguous with the
  // comparison of the converted value.
  template <std::integral I>
  bool operator==(I v) const {
    return get_value() == static_cast<std::int64_t>(v);
  }
  template <std::integral I>
  bool operator!=(I v) const {
    return get_value() != static_cast<std::int64_t>(v);
  }
  bool operator==(const Int64 &other) const { return get_value() == other.get_value(); }
  bool operator!=(const Int64 &other) const { return get_value() != other.get_value(); }

  // Recording assignments.
  Int64 &operator=(std::int64_t v) {
    make_transaction_and_set(v);
    return *this;
  }
  Int64 &operator+=(std::int64_t v);
  Int64 &operator-=(std::int64_t v);
  Int64 &operator*=(std::int64_t v);
  // Truncates toward zero. A zero divisor changes nothing (logged); the
  // smallest value divided by -1 stays the smallest value.
  Int64 &operator/=(std::int64_t v);
  void ctor(std::int64_t v) { make_transaction_and_set(v); }
  // Takes the next creation argument when the list is not empty.
  void ctor(Args &args);

  // The object's trace, then "I64 old -> current" at level 4.
  void trace();

  // Names the class "kiv.vorl.Int64" and declares it.
  static void declare();
};

} // namespace kiv::vorl
