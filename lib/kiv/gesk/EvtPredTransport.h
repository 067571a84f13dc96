#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Accepts the transport events: jumps, tempo, time signature and playback
// changes (a null event never).
class EvtPredTransport {
public:
  bool operator()(const kiv::smev::PluginDsp::Event *evt_ptr) const {
    if (evt_ptr == nullptr) {
      return false;
    }
    const int type = evt_ptr->evt_type;
    return type >= kiv::smev::PluginDsp::EventType_TRANSPORT_JUMP &&
           type <= kiv::smev::PluginDsp::EventType_PLAYBACK_CHANGE;
  }
};

} // namespace kiv::gesk
