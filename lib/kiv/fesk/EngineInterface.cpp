#include "kiv/fesk/EngineInterface.h"

namespace kiv::fesk {

EngineInterface::EngineInterface(const EngineInterface &) {}

// The target keeps its own state: a state describes an object's stream, not
// its settings.
EngineInterface &EngineInterface::operator=(const EngineInterface &) { return *this; }

int EngineInterface::init() {
  const int ret_val = do_init();
  if (ret_val == 0) {
    _state = EngineState_INITIALISED;
  }
  return ret_val;
}

int EngineInterface::restore() {
  const int ret_val = do_restore();
  _state = EngineState_CREATED;
  return ret_val;
}

int EngineInterface::activate(double &sample_freq, double &latency_in, double &latency_out) {
  const int ret_val = do_activate(sample_freq, latency_in, latency_out);
  if (ret_val == 0) {
    _state = EngineState_ACTIVATED;
  }
  return ret_val;
}

int EngineInterface::deactivate() {
  const int ret_val = do_deactivate();
  _state = EngineState_INITIALISED;
  return ret_val;
}

int EngineInterface::set_device_attributes(const DeviceAttributes &attrib) {
  return do_set_device_attributes(attrib);
}

} // namespace kiv::fesk
