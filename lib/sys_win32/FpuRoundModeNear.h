#pragma once

#include <cfenv>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define KIV_FPU_ROUND_X86 1
#endif

namespace sys {

// Scope that sets the floating-point rounding mode to nearest and puts the
// former rounding mode back when it ends. Real-time safe.
//
// It guards every audio block, so on x86 it reads the two control words
// themselves (SSE's MXCSR and the x87 control word) and writes one only when
// its rounding bits are not nearest already; the status flags are left
// alone. The whole floating-point environment would cost more than a short
// block's processing.
class FpuRoundModeNear {
public:
#if defined(KIV_FPU_ROUND_X86)
  FpuRoundModeNear() {
    _csr = _mm_getcsr();
    if ((_csr & _MM_ROUND_MASK) != _MM_ROUND_NEAREST) [[unlikely]] {
      _mm_setcsr((_csr & ~_MM_ROUND_MASK) | _MM_ROUND_NEAREST);
      _csr_set_flag = true;
    }
    __asm__ volatile("fnstcw %0" : "=m"(_cw));
    if ((_cw & X87_ROUND_MASK) != 0) [[unlikely]] {
      const std::uint16_t cw = static_cast<std::uint16_t>(_cw & ~X87_ROUND_MASK);
      __asm__ volatile("fldcw %0" : : "m"(cw));
      _cw_set_flag = true;
    }
  }
  ~FpuRoundModeNear() {
    if (_csr_set_flag) [[unlikely]] {
      // MXCSR holds the exception flags too: keep those raised meanwhile.
      _mm_setcsr((_mm_getcsr() & ~_MM_ROUND_MASK) | (_csr & _MM_ROUND_MASK));
    }
    if (_cw_set_flag) [[unlikely]] {
      __asm__ volatile("fldcw %0" : : "m"(_cw));
    }
  }
#else
  FpuRoundModeNear() : _mode(fegetround()) {
    if (_mode != FE_TONEAREST) {
      fesetround(FE_TONEAREST);
    }
  }
  ~FpuRoundModeNear() {
    if (_mode != FE_TONEAREST) {
      fesetround(_mode);
    }
  }
#endif
  FpuRoundModeNear(const FpuRoundModeNear &) = delete;
  FpuRoundModeNear &operator=(const FpuRoundModeNear &) = delete;

private:
#if defined(KIV_FPU_ROUND_X86)
  static constexpr std::uint16_t X87_ROUND_MASK = 0x0c00; // bits 10-11; 0 is nearest

  unsigned int _csr;
  std::uint16_t _cw;
  bool _csr_set_flag = false;
  bool _cw_set_flag = false;
#else
  int _mode;
#endif
};

} // namespace sys
