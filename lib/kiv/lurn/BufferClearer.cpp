#include "kiv/lurn/BufferClearer.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/dsp/GenWhiteNoiseFast.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kiv::lurn {

namespace {

// Bit pattern of the float 1e-18: the noise level that stays far below
// hearing yet far above the denormal range.
constexpr uint32_t ANTIDENORMAL_LEVEL_BITS = 0x219392EFu;

} // namespace

void BufferClearer::clear_buf_antidenormal(float *buf_ptr, long nbr_spl) {
  if (nbr_spl < 1) {
    return;
  }
  kiv::dsp::GenWhiteNoiseFast gen;
  gen.set_rough_level(ANTIDENORMAL_LEVEL_BITS, 1);
  gen.process_block(buf_ptr, nbr_spl);
}

void BufferClearer::clear_buf_antidenormal_fast(float *buf_ptr, long nbr_spl) {
  if (nbr_spl < 1) {
    return;
  }
  // The table's clear takes a 32-bit count.
  for (long pos = 0; pos < nbr_spl;) {
    const long len = std::min(nbr_spl - pos, long(std::numeric_limits<int32_t>::max()));
    kiv::dsp::BasicMixing::clear(buf_ptr + pos, static_cast<int32_t>(len));
    pos += len;
  }
  buf_ptr[nbr_spl / 2] = -3.0f * 1e-18f;
  buf_ptr[nbr_spl - 1] = 7.0f * 1e-18f;
}

} // namespace kiv::lurn
