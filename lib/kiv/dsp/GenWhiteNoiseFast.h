#pragma once

#include <cstdint>

namespace kiv::dsp {

// White noise written as raw bits into 32-bit floats, without float
// arithmetic: each sample is (state & mask) | fixed bits, then the state
// steps as a linear congruential generator. The magnitude lies between the
// level's power of two and just under twice that. Every generator gives the
// same sequence from its construction or clear_buffers() on. Real-time safe:
// no allocation, no lock.
class GenWhiteNoiseFast {
public:
  // Fixed bits 0x3F000000 (0.5), sign and top seven mantissa bits random.
  GenWhiteNoiseFast() = default;

  // level_bits is the bit pattern of a float; only its exponent is kept.
  // Polarity 1: positive samples only; 2: negative only; other values: both.
  void set_rough_level(uint32_t level_bits, int polarity);
  // The largest magnitude a sample can reach.
  float get_max_level() const;

  // count >= 1; a smaller count does nothing.
  void process_block(float *dst_ptr, long count);
  // Adds the noise to the buffer; count >= 1, a smaller count does nothing.
  void process_block_add(float *buf_ptr, long count);
  float process_sample();

  // The state back to its start.
  void clear_buffers();

  // The next sample's bit pattern, without advancing.
  uint32_t gen_flt_val_as_int() const { return (_rand_state & _rand_mask) | _fixed_bits; }
  void set_new_rand_state() { _rand_state = _rand_state * 1664525u + 1013904223u; }

private:
  static constexpr uint32_t EXP_MASK = 0x7F800000u;
  static constexpr uint32_t SIGN_MASK = 0x80000000u;
  static constexpr uint32_t MANT_RAND_MASK = 0x007F0000u;

  uint32_t _rand_state = 1;
  uint32_t _fixed_bits = 0x3F000000u;
  uint32_t _rand_mask = SIGN_MASK | MANT_RAND_MASK;
};

} // namespace kiv::dsp
