#pragma once

#include "kiv/dsp/LfoOscNoiseLpBase.h"

namespace kiv::dsp {

// Noise through two low-pass stages in series: smoother than brown.
class LfoOscNoiseRed : public LfoOscNoiseLpBase<2> {};

} // namespace kiv::dsp
