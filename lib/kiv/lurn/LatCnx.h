#pragma once

#include "kiv/dsp/PinDir.h"

namespace kiv::lurn {

// A connection of the latency graph and the delay that compensates it.
class LatCnx {
public:
  virtual ~LatCnx() = default;

  // PinDir_OUT: the node it leaves; PinDir_IN: the node it reaches.
  void set_node(kiv::dsp::PinDir dir, int node) { _end_arr[dir] = node; }
  int get_node(kiv::dsp::PinDir dir) const { return _end_arr[dir]; }
  void set_delay(long delay) { _delay = delay; }
  long get_delay() const { return _delay; }

private:
  int _end_arr[kiv::dsp::PinDir_NBR_ELT] = {-1, -1};
  long _delay = 0;
};

} // namespace kiv::lurn
