#pragma once

#include "kiv/tessor/model/PluginScope.h"

#include <cstdint>

namespace kiv::tessor::model {

// One parameter value of a plug-in, as lists of parameters carry it.
struct ParamDesc {
  PluginScope _plugin_scope = PluginScope_MAIN;
  std::int32_t _index = 0;
  double _value = 0.0;
};

} // namespace kiv::tessor::model
