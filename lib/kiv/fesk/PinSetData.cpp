#include "kiv/fesk/PinSetData.h"

namespace kiv::fesk {

bool PinSetData::is_valid() const {
  for (const kiv::dsp::AudioDataMultiChn &pin : _pin_list) {
    if (!pin.is_valid()) {
      return false;
    }
  }
  return true;
}

void PinSetData::reserve(int nbr_pins) {
  if (nbr_pins > 0) {
    _pin_list.reserve(std::size_t(nbr_pins));
  }
}

} // namespace kiv::fesk
