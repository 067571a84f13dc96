#include "kiv/lurn/AudioNode.h"

namespace kiv::lurn {

bool AudioNode::is_valid() const {
  return _pin_list_arr[kiv::dsp::PinDir_IN].is_valid() && _pin_list_arr[kiv::dsp::PinDir_OUT].is_valid();
}

} // namespace kiv::lurn
