#include "kiv/archi/CpuId.h"

namespace kiv::archi {

const CpuId &CpuId::use_instance() {
  // A function-local static: the first callers may race, it is built once.
  static const CpuId instance;
  return instance;
}

CpuId::CpuId() {
  _x86.collect_interesting_info();
  if (_x86._cpuid_flag) {
    _mmx_flag = _x86._mmx_flag;
    _3dnow_flag = _x86._3dnow_flag;
    _sse_flag = _x86._sse_flag;
    _sse2_flag = _x86._sse2_flag;
    _sse3_flag = _x86._sse3_flag;
    _cas_128_flag = _x86._cas_128_flag;
  }
  _simd_float32_2_flag = _3dnow_flag;
  _simd_float32_4_flag = _sse_flag || _altivec_flag;
  _simd_float64_2_flag = _sse2_flag;
}

} // namespace kiv::archi
