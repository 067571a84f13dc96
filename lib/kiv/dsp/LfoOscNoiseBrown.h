#pragma once

#include "kiv/dsp/LfoOscNoiseLpBase.h"

namespace kiv::dsp {

// Noise through one low-pass stage.
class LfoOscNoiseBrown : public LfoOscNoiseLpBase<1> {};

} // namespace kiv::dsp
