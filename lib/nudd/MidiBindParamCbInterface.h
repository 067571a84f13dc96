#pragma once

namespace nudd {

// Told after the controller binding of a parameter changed.
class MidiBindParamCbInterface {
public:
  virtual ~MidiBindParamCbInterface() = default;
  virtual void signal_param_bind_update(int param_index) = 0;
};

} // namespace nudd
