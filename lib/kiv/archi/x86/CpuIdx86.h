#pragma once

namespace kiv::archi::x86 {

// The processor's features as the CPUID instruction reports them: a plain
// record filled by collect_interesting_info(). On other processors every flag
// stays false.
class CpuIdx86 {
public:
  // Whether the CPUID instruction exists (always on x86-64).
  static bool has_cpuid();
  // Runs CPUID for function fnc (sub-function 0). Without CPUID all four
  // registers are 0.
  static void call_cpuid(int fnc, int &eax, int &ebx, int &ecx, int &edx);

  // Clears the record, then fills it from the processor.
  void collect_interesting_info();

  bool _cpuid_flag = false;
  bool _mmx_flag = false;
  bool _3dnow_flag = false;
  bool _sse_flag = false;
  bool _sse2_flag = false;
  bool _sse3_flag = false;
  bool _tsc_invariant = false; // the time-stamp counter runs at a constant rate
  bool _cas_128_flag = false;  // CMPXCHG16B
  int _family = 0;
  int _model = 0;
  int _stepping = 0;
};

} // namespace kiv::archi::x86
