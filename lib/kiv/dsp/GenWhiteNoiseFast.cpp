#include "kiv/dsp/GenWhiteNoiseFast.h"

#include <bit>

namespace kiv::dsp {

void GenWhiteNoiseFast::set_rough_level(uint32_t level_bits, int polarity) {
  _fixed_bits = level_bits & EXP_MASK;
  _rand_mask = SIGN_MASK | MANT_RAND_MASK;
  if (polarity == 1) {
    _rand_mask = MANT_RAND_MASK;
  } else if (polarity == 2) {
    _fixed_bits |= SIGN_MASK;
  }
}

float GenWhiteNoiseFast::get_max_level() const { return std::bit_cast<float>(_fixed_bits | MANT_RAND_MASK); }

void GenWhiteNoiseFast::process_block(float *dst_ptr, long count) {
  for (long pos = 0; pos < count; ++pos) {
    dst_ptr[pos] = process_sample();
  }
}

void GenWhiteNoiseFast::process_block_add(float *buf_ptr, long count) {
  for (long pos = 0; pos < count; ++pos) {
    buf_ptr[pos] += process_sample();
  }
}

float GenWhiteNoiseFast::process_sample() {
  const float val = std::bit_cast<float>(gen_flt_val_as_int());
  set_new_rand_state();
  return val;
}

void GenWhiteNoiseFast::clear_buffers() { _rand_state = 1; }

} // namespace kiv::dsp
