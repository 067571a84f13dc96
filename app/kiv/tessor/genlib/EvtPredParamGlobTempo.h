#pragma once

#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::tessor::genlib {

// Keeps the parameter events of the global scope and the tempo events.
class EvtPredParamGlobTempo {
public:
  bool operator()(const kiv::smev::PluginDsp::Event *evt_ptr) const {
    if (evt_ptr == nullptr) {
      return false;
    }
    if (evt_ptr->evt_type == kiv::smev::PluginDsp::EventType_TEMPO) {
      return true;
    }
    return evt_ptr->evt_type == kiv::smev::PluginDsp::EventType_PARAM &&
           evt_ptr->data.param.loc.scope == kiv::smev::ParamScope_GLOBAL;
  }
};

} // namespace kiv::tessor::genlib
