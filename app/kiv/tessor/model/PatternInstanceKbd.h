#pragma once

#include "kiv/tessor/model/PatternInstance.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class PatternClassKbd;

// An instance of a MIDI pattern class.
class PatternInstanceKbd : public PatternInstance {
public:
  explicit PatternInstanceKbd(kiv::vorl::DocumentBase &document);
  PatternInstanceKbd(const PatternInstanceKbd &) = delete;
  PatternInstanceKbd &operator=(const PatternInstanceKbd &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Logged and thrown as PatternInstance's; std::bad_cast as well when the
  // class is of another kind.
  PatternClassKbd &get_pattern_class() const;
  // Inside an open transaction.
  void ext_set_class(PatternClassKbd &pattern_class);
  bool operator<(const PatternInstanceKbd &other) const { return get_ref() < other.get_ref(); }
};

} // namespace kiv::tessor::model
