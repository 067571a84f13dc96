// Doubles to text and back: the formatter's floating-point argument and the
// exact text conversion, each beside its standard library counterpart on the
// same values.

#include "kiv/txt/ascii/ConvStr.h"
#include "kiv/txt/out/PrintNa.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Random finite doubles over the whole exponent range (fixed seed).
const std::vector<double> &use_values() {
  static const std::vector<double> val_arr = [] {
    std::vector<double> arr;
    std::mt19937_64 rng(5);
    while (arr.size() < 1024) {
      const double x = std::bit_cast<double>(rng());
      if (std::isfinite(x)) {
        arr.push_back(x);
      }
    }
    return arr;
  }();
  return val_arr;
}

// Values of everyday size with few digits, as logs mostly show.
const std::vector<double> &use_short_values() {
  static const std::vector<double> val_arr = [] {
    std::vector<double> arr;
    std::mt19937_64 rng(6);
    for (int i = 0; i < 1024; ++i) {
      arr.push_back(double(int64_t(rng() % 2000000) - 1000000) / 1000.0);
    }
    return arr;
  }();
  return val_arr;
}

// The shortest texts of use_values().
const std::vector<std::string> &use_texts() {
  static const std::vector<std::string> txt_arr = [] {
    std::vector<std::string> arr;
    for (double x : use_values()) {
      char buf[64];
      const auto res = std::to_chars(buf, buf + sizeof(buf), x);
      arr.emplace_back(buf, res.ptr);
    }
    return arr;
  }();
  return txt_arr;
}

void run_print_na(benchmark::State &state, const std::vector<double> &val_arr, const char *fmt) {
  char buf[512];
  size_t idx = 0;
  for (auto _ : state) {
    kiv::txt::out::PrintNa p(buf, sizeof(buf) - 1);
    p.print(fmt).arg(val_arr[idx]);
    idx = (idx + 1) % val_arr.size();
    benchmark::DoNotOptimize(buf);
    benchmark::ClobberMemory();
  }
}

void run_to_chars(benchmark::State &state, const std::vector<double> &val_arr) {
  char buf[64];
  size_t idx = 0;
  for (auto _ : state) {
    const auto res = std::to_chars(buf, buf + sizeof(buf), val_arr[idx]);
    idx = (idx + 1) % val_arr.size();
    benchmark::DoNotOptimize(res.ptr);
    benchmark::ClobberMemory();
  }
}

void BM_Float_PrintNa_Default_Random(benchmark::State &state) { run_print_na(state, use_values(), "%1%"); }
BENCHMARK(BM_Float_PrintNa_Default_Random);

void BM_Float_PrintNa_Shortest_Random(benchmark::State &state) { run_print_na(state, use_values(), "%1ep17%"); }
BENCHMARK(BM_Float_PrintNa_Shortest_Random);

void BM_Float_StdToChars_Random(benchmark::State &state) { run_to_chars(state, use_values()); }
BENCHMARK(BM_Float_StdToChars_Random);

void BM_Float_PrintNa_Default_Short(benchmark::State &state) { run_print_na(state, use_short_values(), "%1%"); }
BENCHMARK(BM_Float_PrintNa_Default_Short);

void BM_Float_StdToChars_Short(benchmark::State &state) { run_to_chars(state, use_short_values()); }
BENCHMARK(BM_Float_StdToChars_Short);

void BM_Float_ConvStrToDouble(benchmark::State &state) {
  const auto &txt_arr = use_texts();
  size_t idx = 0;
  for (auto _ : state) {
    double val = 0.0;
    kiv::txt::ascii::conv_str_to_double(val, txt_arr[idx].c_str(), 10);
    idx = (idx + 1) % txt_arr.size();
    benchmark::DoNotOptimize(val);
  }
}
BENCHMARK(BM_Float_ConvStrToDouble);

void BM_Float_StdFromChars(benchmark::State &state) {
  const auto &txt_arr = use_texts();
  size_t idx = 0;
  for (auto _ : state) {
    double val = 0.0;
    const std::string &txt = txt_arr[idx];
    std::from_chars(txt.data(), txt.data() + txt.size(), val);
    idx = (idx + 1) % txt_arr.size();
    benchmark::DoNotOptimize(val);
  }
}
BENCHMARK(BM_Float_StdFromChars);

} // namespace
