#include "kiv/fesk/EngineDesc.h"

namespace kiv::fesk {

EngineDesc::EngineDesc() {
  _default_device[kiv::dsp::PinDir_IN] = 0;
  _default_device[kiv::dsp::PinDir_OUT] = 0;
}

} // namespace kiv::fesk
