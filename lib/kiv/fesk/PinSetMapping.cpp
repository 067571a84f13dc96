#include "kiv/fesk/PinSetMapping.h"

namespace kiv::fesk {

bool PinSetMapping::is_valid() const {
  for (const PinMapping &pin : _pin_list) {
    if (!pin.is_valid()) {
      return false;
    }
  }
  return true;
}

} // namespace kiv::fesk
