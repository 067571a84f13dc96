#pragma once

// One plug-in as the processing side sees it: its pins, identifier, latency
// in samples and nature.

#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/SimpleIOPinConfig.h"

#include <cstdint>

namespace kiv::lurn {

// Declared in full with the plug-in identifiers it is told from (0 is an
// ordinary plug-in).
enum SpecificPlugin : int;

class DeviceIOPinConfig : public SimpleIOPinConfig {
public:
  void set_id(std::int32_t id) { _id = id; }
  std::int32_t get_id() const { return _id; }
  void set_latency(long latency) { _latency = latency; }
  long get_latency() const { return _latency; }
  void set_nature(SpecificPlugin nature) { _nature = nature; }
  SpecificPlugin get_nature() const { return _nature; }

private:
  std::int32_t _id = IdGen::get_invalid_id();
  long _latency = 0;
  SpecificPlugin _nature = static_cast<SpecificPlugin>(0);
};

} // namespace kiv::lurn
