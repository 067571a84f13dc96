#pragma once

#include "kiv/vorl/object/ScalarMember.h"

#include <type_traits>

namespace kiv::vorl {

class Args;

// An IEEE-754 double member of a document class; 0.0 at creation. Values
// compare exactly, without tolerance (0.0 and -0.0 are equal).
class Float64 : public ScalarMember<double, &MachineCode::build_float64_set> {
public:
  explicit Float64(DocumentBase &document) : ScalarMember(document) {}

  operator double() const { return get_value(); }
  // Any arithmetic operand, so that `gain == 0` is not ambiguous with the
  // comparison of the converted value.
  template <class V>
    requires std::is_arithmetic_v<V>
  bool operator==(V v) const {
    return get_value() == static_cast<double>(v);
  }
  template <class V>
    requires std::is_arithmetic_v<V>
  bool operator!=(V v) const {
    return get_value() != static_cast<double>(v);
  }
  bool operator==(const Float64 &other) const { return get_value() == other.get_value(); }
  bool operator!=(const Float64 &other) const { return get_value() != other.get_value(); }

  // Recording assignments.
  Float64 &operator=(double v) {
    make_transaction_and_set(v);
    return *this;
  }
  Float64 &operator+=(double v) {
    make_transaction_and_set(get_value() + v);
    return *this;
  }
  Float64 &operator-=(double v) {
    make_transaction_and_set(get_value() - v);
    return *this;
  }
  Float64 &operator*=(double v) {
    make_transaction_and_set(get_value() * v);
    return *this;
  }
  Float64 &operator/=(double v) {
    make_transaction_and_set(get_value() / v);
    return *this;
  }
  void ctor(double v) { make_transaction_and_set(v); }
  // Takes the next creation argument when the list is not empty.
  void ctor(Args &args);

  // The object's trace, then "F64 old -> current" at level 4.
  void trace();

  // Names the class "kiv.vorl.Float64" and declares it.
  static void declare();
};

} // namespace kiv::vorl
