#pragma once

namespace kiv::smev {

// Where a parameter lives. The element of a parameter location tells the
// instance inside a pin or note scope.
enum ParamScope : int {
  ParamScope_GLOBAL = 0,
  ParamScope_AUDIO_IN = 1,
  ParamScope_AUDIO_OUT = 2,
  ParamScope_DATA_IN = 3,
  ParamScope_DATA_OUT = 4,
  ParamScope_DATA_NOTE_IN = 5,
  ParamScope_DATA_NOTE_OUT = 6,

  ParamScope_NBR_ELT = 7
};

} // namespace kiv::smev
