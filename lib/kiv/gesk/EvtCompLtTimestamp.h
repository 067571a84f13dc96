#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Orders events by their timestamp in the block.
class EvtCompLtTimestamp {
public:
  bool operator()(const kiv::smev::PluginDsp::Event *lhs_ptr, const kiv::smev::PluginDsp::Event *rhs_ptr) const {
    return lhs_ptr->timestamp < rhs_ptr->timestamp;
  }
};

} // namespace kiv::gesk
