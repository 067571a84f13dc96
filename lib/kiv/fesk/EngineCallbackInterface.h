#pragma once

namespace kiv::fesk {

// Between an engine and the core: one device buffer, on PortAudio's stream
// thread. Either buffer is null when the stream has no such side.
class EngineCallbackInterface {
public:
  virtual ~EngineCallbackInterface() = default;
  virtual void process(float *out_ptr, const float *in_ptr, long nbr_spl) = 0;
};

} // namespace kiv::fesk
