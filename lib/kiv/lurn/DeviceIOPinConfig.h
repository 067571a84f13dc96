#pragma once

// One plug-in as the processing side sees it: its pins, identifier, latency
// in samples and nature.

#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/SimpleIOPinConfig.h"
#include "kiv/lurn/SpecificPlugin.h"

#include <cstdint>

namespace kiv::lurn {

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
  SpecificPlugin _nature = SpecificPlugin_NORMAL;
};

} // namespace kiv::lurn
