#pragma once

#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Accepts the parameter events of the global scope (a null event never).
class EvtPredParamGlob {
public:
  bool operator()(const kiv::smev::PluginDsp::Event *evt_ptr) const {
    return evt_ptr != nullptr && evt_ptr->evt_type == kiv::smev::PluginDsp::EventType_PARAM &&
           evt_ptr->data.param.loc.scope == kiv::smev::ParamScope_GLOBAL;
  }
};

} // namespace kiv::gesk
