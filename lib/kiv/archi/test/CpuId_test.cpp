#include "kiv/archi/CpuId.h"
#include "kiv/archi/x86/CpuIdx86.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::archi::CpuId;
using kiv::archi::x86::CpuIdx86;

#if defined(__x86_64__)

TEST(CpuId, ReportsSseAndSse2OfEveryX8664Processor) {
  const CpuId &cpu = CpuId::use_instance();
  EXPECT_TRUE(cpu.has_mmx());
  EXPECT_TRUE(cpu.has_sse());
  EXPECT_TRUE(cpu.has_sse2());
  EXPECT_TRUE(cpu.has_simd_float32_4());
  EXPECT_TRUE(cpu.has_simd_float64_2());
}

TEST(CpuId, AgreesWithTheCompilersFeatureProbe) {
  const CpuId &cpu = CpuId::use_instance();
  __builtin_cpu_init();
  EXPECT_EQ(cpu.has_mmx(), __builtin_cpu_supports("mmx") != 0);
  EXPECT_EQ(cpu.has_sse(), __builtin_cpu_supports("sse") != 0);
  EXPECT_EQ(cpu.has_sse2(), __builtin_cpu_supports("sse2") != 0);
  EXPECT_EQ(cpu.has_sse3(), __builtin_cpu_supports("sse3") != 0);
}

TEST(CpuIdx86, FillsTheRawRecord) {
  EXPECT_TRUE(CpuIdx86::has_cpuid());
  CpuIdx86 raw;
  raw._family = -5;
  raw.collect_interesting_info();
  EXPECT_TRUE(raw._cpuid_flag);
  EXPECT_TRUE(raw._sse_flag);
  EXPECT_TRUE(raw._sse2_flag);
  EXPECT_GE(raw._family, 3);
  EXPECT_GE(raw._model, 0);
  EXPECT_GE(raw._stepping, 0);
  EXPECT_LE(raw._stepping, 15);
  if (raw._family < 15) {
    EXPECT_TRUE(raw._tsc_invariant);
  }
}

TEST(CpuIdx86, FunctionZeroNamesThePrintableVendor) {
  int eax = 0;
  int ebx = 0;
  int ecx = 0;
  int edx = 0;
  CpuIdx86::call_cpuid(0, eax, ebx, ecx, edx);
  EXPECT_GE(eax, 1);
  // The vendor is the 12 bytes of EBX, EDX, ECX ("GenuineIntel", "AuthenticAMD", ...).
  std::string vendor;
  for (int reg : {ebx, edx, ecx}) {
    for (int i = 0; i < 4; ++i) {
      vendor.push_back(static_cast<char>((static_cast<unsigned>(reg) >> (8 * i)) & 0xFFu));
    }
  }
  for (char c : vendor) {
    EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c))) << vendor;
  }
}

#endif

TEST(CpuId, DerivedFlagsFollowTheInstructionSets) {
  const CpuId &cpu = CpuId::use_instance();
  EXPECT_FALSE(cpu.has_altivec());
  EXPECT_EQ(cpu.has_simd_float32_2(), cpu.has_3dnow());
  EXPECT_EQ(cpu.has_simd_float32_4(), cpu.has_sse() || cpu.has_altivec());
  EXPECT_EQ(cpu.has_simd_float64_2(), cpu.has_sse2());
}

TEST(CpuId, FirstCallsFromManyThreadsShareOneInstance) {
  std::vector<const CpuId *> seen(16, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &CpuId::use_instance(); });
  }
  for (std::thread &t : threads) {
    t.join();
  }
  for (const CpuId *p : seen) {
    EXPECT_EQ(p, &CpuId::use_instance());
  }
}

} // namespace
