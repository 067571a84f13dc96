#pragma once

#include "kiv/fesk/PinMapping.h"

#include <vector>

namespace kiv::fesk {

// The mappings of all pins of one direction, pin 0 first.
class PinSetMapping {
public:
  PinSetMapping() = default;
  PinSetMapping(const PinSetMapping &other) = default;
  PinSetMapping &operator=(const PinSetMapping &other) = default;
  virtual ~PinSetMapping() = default;

  // Every pin maps at least one channel; an empty set is valid.
  bool is_valid() const;
  int get_nbr_pins() const { return int(_pin_list.size()); }
  void clear() { _pin_list.clear(); }
  void add_pin(const PinMapping &pin) { _pin_list.push_back(pin); }
  // pos must be below get_nbr_pins().
  const PinMapping &use_pin(int pos) const { return _pin_list[pos]; }

private:
  std::vector<PinMapping> _pin_list;
};

} // namespace kiv::fesk
