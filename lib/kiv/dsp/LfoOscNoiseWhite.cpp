#include "kiv/dsp/LfoOscNoiseWhite.h"

#include <cstdint>

namespace kiv::dsp {

// Seeded from where it lives, so that two instances differ.
LfoOscNoiseWhite::LfoOscNoiseWhite() : _rand_gen(uint32_t(reinterpret_cast<uintptr_t>(this) >> 3)) {}

void LfoOscNoiseWhite::do_tick(long nbr_spl) {
  LfoOscPhaseBase::do_tick(nbr_spl);
  _val = double(_rand_gen.gen_rnd()) * (1.0 / 1073741824.0) - 1;
}

void LfoOscNoiseWhite::do_clear_buffers() {
  _rand_gen.set_seed(1);
  _val = 0;
}

} // namespace kiv::dsp
