#include "kiv/lurn/AudioNodePinList.h"

#include <algorithm>

namespace kiv::lurn {

void AudioNodePinList::set_nbr_pins(int nbr_pins) { _pin_list.resize(static_cast<std::size_t>(std::max(nbr_pins, 0))); }

bool AudioNodePinList::is_valid() const {
  return std::all_of(_pin_list.begin(), _pin_list.end(), [](const AudioNodePinDesc &pin) { return pin.is_valid(); });
}

} // namespace kiv::lurn
