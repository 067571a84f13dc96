#pragma once

#include "kiv/dsp/FilterSqueezerOpBypass.h"
#include "kiv/dsp/FilterSqueezerOpDefect.h"
#include "kiv/dsp/FilterSqueezerSse.h"
#include "kiv/tessor/genlib/idol/FilterBreedLadder.h"

namespace kiv::tessor::genlib::idol {

// The squeezer at four times the rate; uses resonance and fatness. Op is
// kiv::dsp::FilterSqueezerOpBypass or kiv::dsp::FilterSqueezerOpDefect.
template <class Op>
class FilterBreedSqueezer : public FilterBreedLadder<kiv::dsp::FilterSqueezerSse<Op>, true> {};

} // namespace kiv::tessor::genlib::idol
