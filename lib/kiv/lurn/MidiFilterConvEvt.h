#pragma once

#include "kiv/smev/ParamScope.h"

namespace kiv::lurn {

// One event converted from MIDI: a note start or end (element: the Smev note
// identifier) or a parameter change (for a note scope the element is the
// Smev note identifier).
struct MidiFilterConvEvt {
  enum Type : int {
    Type_NOTE_ON = 0,
    Type_NOTE_OFFEND = 1,
    Type_PARAM = 2,
  };

  Type _type = Type_NOTE_ON;
  int _element = 0;
  kiv::smev::ParamScope _scope = kiv::smev::ParamScope_GLOBAL;
  int _index = 0;
  double _value = 0;
  double _timestamp = 0;
};

} // namespace kiv::lurn
