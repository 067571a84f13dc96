#pragma once

#include <xmmintrin.h>

namespace kiv::dsp {

// How a kernel reaches memory with 128-bit vectors of four floats: the
// aligned form needs 16-byte boundaries, the unaligned one takes any float
// boundary. Chosen at compile time, separately for sources and destination.
class Vect128MemOpAlign {
public:
  static __m128 load_f32(const float *ptr) { return _mm_load_ps(ptr); }
  static void store_f32(float *ptr, __m128 val) { _mm_store_ps(ptr, val); }
};

class Vect128MemOpUnalign {
public:
  static __m128 load_f32(const float *ptr) { return _mm_loadu_ps(ptr); }
  static void store_f32(float *ptr, __m128 val) { _mm_storeu_ps(ptr, val); }
};

} // namespace kiv::dsp
