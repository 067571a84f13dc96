#pragma once

namespace kiv::dsp {

// Direction of a pin or of a device side; every per-direction pair is indexed
// by it.
enum PinDir : int { PinDir_INVALID = -1, PinDir_IN = 0, PinDir_OUT = 1, PinDir_NBR_ELT = 2 };

} // namespace kiv::dsp
