#pragma once

namespace kiv::smev {

// Direction of a pin; also the index of the two sides of pin records.
enum PinDir : int {
  PinDir_IN = 0,
  PinDir_OUT = 1,

  PinDir_NBR_ELT = 2
};

} // namespace kiv::smev
