#pragma once

// The audio pins of a processing node: one channel count per pin, for each
// direction.

#include "kiv/dsp/PinDir.h"
#include "kiv/lurn/PinList.h"

namespace kiv::lurn {

class SimpleIOPinConfig {
public:
  SimpleIOPinConfig() = default;
  SimpleIOPinConfig(const SimpleIOPinConfig &other) = default;
  SimpleIOPinConfig &operator=(const SimpleIOPinConfig &other) = default;
  virtual ~SimpleIOPinConfig() = default;

  // dir is PinDir_IN or PinDir_OUT.
  const PinList &use_pin(kiv::dsp::PinDir dir) const { return _pin_list_arr[dir]; }
  PinList &use_pin(kiv::dsp::PinDir dir) { return _pin_list_arr[dir]; }

private:
  PinList _pin_list_arr[kiv::dsp::PinDir_NBR_ELT];
};

} // namespace kiv::lurn
