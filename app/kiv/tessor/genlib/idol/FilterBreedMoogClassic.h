#pragma once

#include "kiv/dsp/FilterMoogSse.h"
#include "kiv/tessor/genlib/idol/FilterBreedLadder.h"

namespace kiv::tessor::genlib::idol {

// The ladder low-pass at four times the rate; uses resonance, not fatness.
class FilterBreedMoogClassic : public FilterBreedLadder<kiv::dsp::FilterMoogSse, false> {};

} // namespace kiv::tessor::genlib::idol
