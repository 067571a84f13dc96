#pragma once

#include <cfenv>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace sys {

// Scope that sets the floating-point rounding mode to nearest and puts the
// whole former floating-point environment back when it ends. Real-time safe.
// Saving and restoring the environment is dear next to a short audio block,
// so it happens only when some unit (x87 or SSE) does not round to nearest.
class FpuRoundModeNear {
public:
  FpuRoundModeNear() : _set_flag(!is_nearest()) {
    if (_set_flag) {
      fegetenv(&_env);
      fesetround(FE_TONEAREST);
    }
  }
  ~FpuRoundModeNear() {
    if (_set_flag) {
      fesetenv(&_env);
    }
  }
  FpuRoundModeNear(const FpuRoundModeNear &) = delete;
  FpuRoundModeNear &operator=(const FpuRoundModeNear &) = delete;

private:
  static bool is_nearest() {
#if defined(__SSE__)
    if ((_mm_getcsr() & _MM_ROUND_MASK) != _MM_ROUND_NEAREST) {
      return false;
    }
#endif
    return fegetround() == FE_TONEAREST;
  }

  bool _set_flag;
  fenv_t _env;
};

} // namespace sys
