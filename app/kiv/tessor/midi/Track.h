#pragma once

#include "kiv/tessor/midi/ChnEvent.h"

#include <list>
#include <string>

namespace kiv::tessor::midi {

// One track of a MIDI file.
class Track {
public:
  std::list<ChnEvent> _chn_event_arr; // in file order
  std::string _track_name;
  std::string _instrument_name;
  double _duration = 0; // beats to the end-of-track event; 0 without one
};

} // namespace kiv::tessor::midi
