#pragma once

namespace kiv::lurn {

// Fills buffers with silence that never leads to denormal numbers in the
// processing that follows. Both run on the audio thread (no allocation, no
// lock); a count below 1 does nothing.
class BufferClearer {
public:
  BufferClearer() = delete;

  // Every sample a tiny positive value in [2^-60, 2^-59), the same sequence on
  // every call. For newly allocated buffers.
  static void clear_buf_antidenormal(float *buf_ptr, long nbr_spl);
  // Zeros with -3e-18 at nbr_spl / 2 and 7e-18 at the last sample. Needs the
  // buffer-operation table set up (kiv::dsp::BasicMixing::setup).
  static void clear_buf_antidenormal_fast(float *buf_ptr, long nbr_spl);
};

} // namespace kiv::lurn
