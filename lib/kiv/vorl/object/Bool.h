#pragma once

#include "kiv/vorl/object/ScalarMember.h"

namespace kiv::vorl {

class Args;

// A boolean member of a document class; false at creation.
class Bool : public ScalarMember<bool, &MachineCode::build_bool_set> {
public:
  explicit Bool(DocumentBase &document) : ScalarMember(document) {}

  operator bool() const { return get_value(); }
  bool operator==(bool v) const { return get_value() == v; }
  bool operator!=(bool v) const { return get_value() != v; }
  bool operator==(const Bool &other) const { return get_value() == other.get_value(); }
  bool operator!=(const Bool &other) const { return get_value() != other.get_value(); }

  // Recording assignments.
  Bool &operator=(bool v) {
    make_transaction_and_set(v);
    return *this;
  }
  void ctor(bool v) { make_transaction_and_set(v); }
  // Takes the next creation argument when the list is not empty.
  void ctor(Args &args);

  // The object's trace, then "BOL old -> current" at level 4.
  void trace();

  // Names the class "kiv.vorl.Bool" and declares it.
  static void declare();
};

} // namespace kiv::vorl
