#pragma once

namespace kiv::smev {

// Records of the signal-processing plug-in that cross the boundary between
// host and plug-in. They hold raw pointers, 64-bit here, so their sizes are
// those of this platform. The rest of the interface joins this class later.
class PluginDsp {
public:
  // One event of a processing block; only pointers to it are handled here.
  struct Event;

  // One side of an audio pin configuration (index 0 input, 1 output).
  struct AudioConfPort {
    int max_nbr_pins;  // the most pins this side accepts
    int nbr_pins;      // the pins in use
    int *chn_per_pin;  // nbr_pins channel counts, owned by the caller; may be null only when nbr_pins is 0
  };

  struct AudioConf {
    AudioConfPort port[2]; // [0] input, [1] output
  };

  struct EventList {
    const Event **evt_ptr_arr; // nbr_evt pointers to read-only events
    int nbr_evt;

    // True when the array is present (or there are no events) and none of the
    // first nbr_evt pointers is null. A negative count checks no pointer.
    bool check_events() const;
  };
};

} // namespace kiv::smev
