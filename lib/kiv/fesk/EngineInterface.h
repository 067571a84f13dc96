#pragma once

#include "kiv/fesk/DeviceAttributes.h"

namespace kiv::fesk {

enum EngineState : int {
  EngineState_CREATED = 0,
  EngineState_INITIALISED = 1,
  EngineState_ACTIVATED = 2, // stream running
  EngineState_NBR_ELT = 3
};

// One audio API's stream handling. The public operations keep the state and
// forward to the do_ operations; they never throw.
class EngineInterface {
public:
  EngineInterface() = default;
  // A copy starts CREATED; an assigned object keeps its own state.
  EngineInterface(const EngineInterface &other);
  EngineInterface &operator=(const EngineInterface &other);
  virtual ~EngineInterface() = default;

  EngineState get_state() const { return _state; }
  // INITIALISED on success.
  int init();
  // CREATED, always.
  int restore();
  // ACTIVATED on success; the outputs receive the running stream's rate (Hz)
  // and latencies (s).
  int activate(double &sample_freq, double &latency_in, double &latency_out);
  // INITIALISED, always.
  int deactivate();
  int set_device_attributes(const DeviceAttributes &attrib);

protected:
  virtual int do_init() = 0;
  virtual int do_restore() = 0;
  virtual int do_activate(double &sample_freq, double &latency_in, double &latency_out) = 0;
  virtual int do_deactivate() = 0;
  virtual int do_set_device_attributes(const DeviceAttributes &attrib) = 0;

private:
  EngineState _state = EngineState_CREATED;
};

} // namespace kiv::fesk
