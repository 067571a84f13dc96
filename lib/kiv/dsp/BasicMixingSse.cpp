#include "kiv/dsp/BasicMixingSse.h"

namespace kiv::dsp {

template class BasicMixingSse<Vect128MemOpAlign, Vect128MemOpAlign>;
template class BasicMixingSse<Vect128MemOpAlign, Vect128MemOpUnalign>;
template class BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpAlign>;
template class BasicMixingSse<Vect128MemOpUnalign, Vect128MemOpUnalign>;

} // namespace kiv::dsp
