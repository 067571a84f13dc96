#pragma once

#include <cfenv>

namespace sys {

// Scope that sets the floating-point rounding mode to nearest and puts the
// whole former floating-point environment back when it ends. Real-time safe.
class FpuRoundModeNear {
public:
  FpuRoundModeNear() {
    fegetenv(&_env);
    fesetround(FE_TONEAREST);
  }
  ~FpuRoundModeNear() { fesetenv(&_env); }
  FpuRoundModeNear(const FpuRoundModeNear &) = delete;
  FpuRoundModeNear &operator=(const FpuRoundModeNear &) = delete;

private:
  fenv_t _env;
};

} // namespace sys
