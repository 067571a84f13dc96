// Formatting one int, one text and one double, into a fixed buffer and into a string.

#include "kiv/txt/out/Print.h"
#include "kiv/txt/out/PrintNa.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_PrintNa_IntStringDouble(benchmark::State &state) {
  char buf[1024];
  const char *txt = "a short text";
  int i = 12345;
  double d = 3.25;
  for (auto _ : state) {
    kiv::txt::out::PrintNa p(buf, sizeof(buf) - 1);
    p.print("int %1%, text \"%2%\", double %3%").arg(i).arg(txt).arg(d);
    benchmark::DoNotOptimize(buf);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintNa_IntStringDouble);

void BM_PrintNa_IntWithOptions(benchmark::State &state) {
  char buf[1024];
  int i = -1234567;
  for (auto _ : state) {
    kiv::txt::out::PrintNa p(buf, sizeof(buf) - 1);
    p.print("%1m12rw0s3% 0x%1rm8w0X%").arg(i);
    benchmark::DoNotOptimize(buf);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintNa_IntWithOptions);

void BM_Print_IntStringDouble(benchmark::State &state) {
  const char *txt = "a short text";
  int i = 12345;
  double d = 3.25;
  for (auto _ : state) {
    kiv::txt::out::Print p;
    p.print("int %1%, text \"%2%\", double %3%").arg(i).arg(txt).arg(d);
    const std::string &s = p;
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_Print_IntStringDouble);

} // namespace
