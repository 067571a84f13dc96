#pragma once

#include "kiv/pibase/BidirComPoint.h"

#include <cstdint>

namespace kiv::gesk {

// A plug-in's calls to its host (state, pin configuration, transport); a
// host that does not implement them is not logged.
class HelperCallHostPlugin {
public:
  static int signal_state_change(kiv::pibase::BidirComPoint &com);
  static int signal_pin_conf_change(kiv::pibase::BidirComPoint &com);
  static int get_transport_position(kiv::pibase::BidirComPoint &com, std::int64_t &sample_pos, double &beat,
                                    int &bar_index);
};

} // namespace kiv::gesk
