#pragma once

#include "kiv/archi/x86/CpuIdx86.h"

namespace kiv::archi {

// The processor's instruction-set features, read once per process. Mixing
// kernels pick their SIMD variants with it. Any thread may ask.
class CpuId {
public:
  // The one instance, built at the first call (thread-safe) and destroyed at
  // exit.
  static const CpuId &use_instance();

  CpuId(const CpuId &) = delete;
  CpuId &operator=(const CpuId &) = delete;

  bool has_mmx() const { return _mmx_flag; }
  bool has_3dnow() const { return _3dnow_flag; }
  bool has_sse() const { return _sse_flag; }
  bool has_sse2() const { return _sse2_flag; }
  bool has_sse3() const { return _sse3_flag; }
  bool has_altivec() const { return _altivec_flag; }
  // 128-bit compare-and-swap (CMPXCHG16B).
  bool has_cas_128() const { return _cas_128_flag; }
  // Two-lane single-precision SIMD (3DNow!).
  bool has_simd_float32_2() const { return _simd_float32_2_flag; }
  // Four-lane single-precision SIMD (SSE or AltiVec).
  bool has_simd_float32_4() const { return _simd_float32_4_flag; }
  // Two-lane double-precision SIMD (SSE2).
  bool has_simd_float64_2() const { return _simd_float64_2_flag; }

private:
  CpuId();

  x86::CpuIdx86 _x86;
  bool _simd_float32_2_flag = false;
  bool _simd_float32_4_flag = false;
  bool _simd_float64_2_flag = false;
  bool _cas_128_flag = false;
  bool _altivec_flag = false; // never on this platform
  bool _mmx_flag = false;
  bool _3dnow_flag = false;
  bool _sse_flag = false;
  bool _sse2_flag = false;
  bool _sse3_flag = false;
};

} // namespace kiv::archi
