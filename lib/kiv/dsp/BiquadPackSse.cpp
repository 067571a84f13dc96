#include "kiv/dsp/BiquadPackSse.h"

namespace kiv::dsp {

template class BiquadPackSse<Vect128MemOpAlign, Vect128MemOpAlign>;
template class BiquadPackSse<Vect128MemOpUnalign, Vect128MemOpUnalign>;

} // namespace kiv::dsp
