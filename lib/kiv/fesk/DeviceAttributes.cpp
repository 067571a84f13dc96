#include "kiv/fesk/DeviceAttributes.h"

namespace kiv::fesk {

bool DeviceAttributes::is_valid() const {
  const bool side_flag =
      _side_arr[kiv::dsp::PinDir_IN].get_dev_index() != DeviceSideAttributes::DEVICE_NOT_SELECTED ||
      _side_arr[kiv::dsp::PinDir_OUT].get_dev_index() != DeviceSideAttributes::DEVICE_NOT_SELECTED;
  return side_flag && _sample_freq > 0 && _latency > 0;
}

} // namespace kiv::fesk
