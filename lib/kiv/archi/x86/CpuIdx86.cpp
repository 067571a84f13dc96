#include "kiv/archi/x86/CpuIdx86.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define KIV_ARCHI_X86 1
#endif

namespace kiv::archi::x86 {

namespace {

bool bit(int reg, int pos) { return ((static_cast<unsigned>(reg) >> pos) & 1u) != 0; }

int bits(int reg, int lo, int count) { return static_cast<int>((static_cast<unsigned>(reg) >> lo) & ((1u << count) - 1u)); }

} // namespace

bool CpuIdx86::has_cpuid() {
#if defined(KIV_ARCHI_X86)
  // On 32-bit processors this toggles bit 21 of the flags register; every
  // 64-bit one has the instruction.
  return __get_cpuid_max(0, nullptr) != 0;
#else
  return false;
#endif
}

void CpuIdx86::call_cpuid(int fnc, int &eax, int &ebx, int &ecx, int &edx) {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
#if defined(KIV_ARCHI_X86)
  if (has_cpuid()) {
    __cpuid_count(static_cast<unsigned>(fnc), 0u, a, b, c, d);
  }
#else
  (void)fnc;
#endif
  eax = static_cast<int>(a);
  ebx = static_cast<int>(b);
  ecx = static_cast<int>(c);
  edx = static_cast<int>(d);
}

void CpuIdx86::collect_interesting_info() {
  *this = CpuIdx86();
  _cpuid_flag = has_cpuid();
  if (!_cpuid_flag) {
    return;
  }

  int eax = 0;
  int ebx = 0;
  int ecx = 0;
  int edx = 0;
  call_cpuid(1, eax, ebx, ecx, edx);
  _stepping = bits(eax, 0, 4);
  _family = bits(eax, 8, 4);
  if (_family == 15) {
    _family = 15 + bits(eax, 20, 8);
  }
  _model = bits(eax, 4, 4);
  if (_family >= 15) {
    _model += bits(eax, 16, 4) << 4;
  }
  _mmx_flag = bit(edx, 23);
  _sse_flag = bit(edx, 25);
  _sse2_flag = bit(edx, 26);
  _sse3_flag = bit(ecx, 0);
  _cas_128_flag = bit(ecx, 13);

  call_cpuid(static_cast<int>(0x80000000u), eax, ebx, ecx, edx);
  const unsigned max_ext = static_cast<unsigned>(eax);
  if (max_ext >= 0x80000001u) {
    call_cpuid(static_cast<int>(0x80000001u), eax, ebx, ecx, edx);
    _3dnow_flag = bit(edx, 31);
  }

  if (_family < 15) {
    _tsc_invariant = true;
  } else if (max_ext >= 0x80000007u) {
    call_cpuid(static_cast<int>(0x80000007u), eax, ebx, ecx, edx);
    _tsc_invariant = bit(edx, 8);
  }
}

} // namespace kiv::archi::x86
