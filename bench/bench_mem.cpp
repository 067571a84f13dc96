// The zone memory manager next to malloc/free, the sparse bit field's
// search next to a linear scan of the same words, and the real-time map next
// to std::map. Each benchmark times its
// peer in the same run and fails (SkipWithError) when its target is missed.
// Run by hand (./run.sh, --benchmark_filter=mem_).

#include "BenchHeap.h"

#include "kiv/mem/BitFieldSparse.h"
#include "kiv/mem/mmgr/Map.h"
#include "kiv/mem/mmgr/MemMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <map>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_of(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// 100 live blocks of 16 to 256 bytes; each step frees one and allocates
// another in its place. The script is made once, before any timing.
constexpr int NBR_LIVE = 100;
constexpr int NBR_STEPS = 4096;

struct Step {
  int slot;
  std::int32_t len;
};

const std::vector<Step> &use_script() {
  static const std::vector<Step> script = [] {
    std::mt19937 rnd(26);
    std::vector<Step> steps(NBR_STEPS);
    for (Step &step : steps) {
      step.slot = int(rnd() % NBR_LIVE);
      step.len = std::int32_t(16 + rnd() % 241);
    }
    return steps;
  }();
  return script;
}

// Runs the script over alloc/release; false when an allocation failed.
template <class Alloc, class Release>
bool run_script(Alloc alloc, Release release) {
  void *live[NBR_LIVE];
  for (int slot = 0; slot < NBR_LIVE; ++slot) {
    live[slot] = alloc(std::int32_t(16 + slot * 2));
    if (live[slot] == nullptr) {
      return false;
    }
  }
  bool ok_flag = true;
  for (const Step &step : use_script()) {
    release(live[step.slot]);
    char *const ptr = static_cast<char *>(alloc(step.len));
    if (ptr == nullptr) {
      ok_flag = false;
      live[step.slot] = nullptr;
      continue;
    }
    ptr[0] = char(step.len);
    ptr[step.len - 1] = char(step.slot);
    benchmark::DoNotOptimize(ptr);
    live[step.slot] = ptr;
  }
  for (void *ptr : live) {
    if (ptr != nullptr) {
      release(ptr);
    }
  }
  return ok_flag;
}

void BM_mem_zone_mgr_vs_malloc(benchmark::State &state) {
  use_script();
  kiv::mem::mmgr::MemMgr mgr(1 << 20);
  kiv::mem::mmgr::MemMgrInterface &itf = mgr;
  double mgr_s = 0;
  double malloc_s = 0;
  long long heap_peak = 0;
  bool ok_flag = true;
  for (auto _ : state) {
    kiv::bench::heap_track_begin();
    Clock::time_point start = Clock::now();
    ok_flag &= run_script([&](std::int32_t len) { return itf.allocate_bytes(len); },
                          [&](void *ptr) { itf.deallocate_bytes(ptr); });
    mgr_s += seconds_of(start);
    heap_peak = std::max(heap_peak, kiv::bench::heap_track_end());

    start = Clock::now();
    ok_flag &= run_script([](std::int32_t len) { return std::malloc(std::size_t(len)); },
                          [](void *ptr) { std::free(ptr); });
    malloc_s += seconds_of(start);
  }
  const double ratio = mgr_s / malloc_s;
  state.counters["mgr_ns_per_step"] = mgr_s * 1e9 / double(state.iterations() * NBR_STEPS);
  state.counters["malloc_ns_per_step"] = malloc_s * 1e9 / double(state.iterations() * NBR_STEPS);
  state.counters["mgr_over_malloc"] = ratio;
  state.counters["heap_peak_bytes"] = double(heap_peak);
  if (!ok_flag || mgr.get_allocated_mem() != 0) {
    state.SkipWithError("an allocation failed or the manager's count did not come back to 0");
  } else if (heap_peak != 0) {
    state.SkipWithError("the zone manager used the heap after start-up");
  } else if (ratio > 10.0) {
    static std::string msg;
    msg = "the zone manager is " + std::to_string(ratio) + " times slower than malloc/free (at most 10)";
    state.SkipWithError(msg.c_str());
  }
  state.SetItemsProcessed(state.iterations() * NBR_STEPS);
}
BENCHMARK(BM_mem_zone_mgr_vs_malloc);

// 100,000 elements, 10 of them set; each round walks every set element.
constexpr std::int32_t NBR_ELT = 100000;

std::vector<std::int32_t> make_set_positions() {
  std::mt19937 rnd(7);
  std::vector<std::int32_t> pos_list;
  while (pos_list.size() < 10) {
    const auto pos = std::int32_t(rnd() % NBR_ELT);
    if (std::find(pos_list.begin(), pos_list.end(), pos) == pos_list.end()) {
      pos_list.push_back(pos);
    }
  }
  std::sort(pos_list.begin(), pos_list.end());
  return pos_list;
}

// The peer: the first set bit at or after start, word by word.
std::int32_t linear_next(const std::vector<std::uint32_t> &words, std::int32_t start) {
  if (start >= NBR_ELT) {
    return -1;
  }
  std::size_t group = std::size_t(start >> 5);
  std::uint32_t word = words[group] & (~std::uint32_t(0) << (start & 31));
  while (word == 0) {
    if (++group == words.size()) {
      return -1;
    }
    word = words[group];
  }
  return std::int32_t(group * 32) + std::countr_zero(word);
}

void BM_mem_bit_field_search_vs_linear(benchmark::State &state) {
  const std::vector<std::int32_t> set_list = make_set_positions();
  kiv::mem::BitFieldSparse bf(NBR_ELT);
  std::vector<std::uint32_t> words((NBR_ELT + 31) / 32, 0);
  for (std::int32_t pos : set_list) {
    bf.fill_bit(pos);
    words[std::size_t(pos >> 5)] |= std::uint32_t(1) << (pos & 31);
  }
  constexpr int ROUNDS = 64;
  double sparse_s = 0;
  double linear_s = 0;
  bool ok_flag = true;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    for (int round = 0; round < ROUNDS; ++round) {
      std::size_t nbr = 0;
      for (std::int32_t pos = bf.get_next_bit_set_from(0, -1); pos >= 0; pos = bf.get_next_bit_set_from(pos + 1, -1)) {
        ok_flag &= (nbr < set_list.size() && set_list[nbr] == pos);
        ++nbr;
      }
      ok_flag &= (nbr == set_list.size());
    }
    sparse_s += seconds_of(start);

    start = Clock::now();
    for (int round = 0; round < ROUNDS; ++round) {
      std::size_t nbr = 0;
      for (std::int32_t pos = linear_next(words, 0); pos >= 0; pos = linear_next(words, pos + 1)) {
        benchmark::DoNotOptimize(pos);
        ok_flag &= (nbr < set_list.size() && set_list[nbr] == pos);
        ++nbr;
      }
      ok_flag &= (nbr == set_list.size());
    }
    linear_s += seconds_of(start);
  }
  const double speed_up = linear_s / sparse_s;
  state.counters["linear_over_sparse"] = speed_up;
  if (!ok_flag) {
    state.SkipWithError("the searches did not find the set elements in order");
  } else if (speed_up < 10.0) {
    static std::string msg;
    msg = "the sparse search is only " + std::to_string(speed_up) + " times faster than the linear scan (at least 10)";
    state.SkipWithError(msg.c_str());
  }
  state.SetItemsProcessed(state.iterations() * ROUNDS * std::int64_t(set_list.size()));
}
BENCHMARK(BM_mem_bit_field_search_vs_linear);

// 100,000 keys in a shuffled order: all inserted, all found, all erased.
constexpr int NBR_KEYS = 100000;

const std::vector<std::int32_t> &use_keys() {
  static const std::vector<std::int32_t> keys = [] {
    std::vector<std::int32_t> res(NBR_KEYS);
    for (int i = 0; i < NBR_KEYS; ++i) {
      res[std::size_t(i)] = i * 7 + 3;
    }
    std::shuffle(res.begin(), res.end(), std::mt19937(151));
    return res;
  }();
  return keys;
}

// Insert, find and erase every key; false when a result is wrong.
template <class M, class Insert, class Find, class Erase>
bool run_map_round(M &map, Insert insert, Find find, Erase erase) {
  bool ok_flag = true;
  for (std::int32_t key : use_keys()) {
    insert(map, key, key * 2);
  }
  for (std::int32_t key : use_keys()) {
    ok_flag &= (find(map, key) == key * 2);
  }
  ok_flag &= (find(map, 1) == -1);
  for (std::int32_t key : use_keys()) {
    ok_flag &= erase(map, key);
  }
  return ok_flag;
}

void BM_mem_rt_map_vs_std_map(benchmark::State &state) {
  use_keys();
  kiv::mem::mmgr::MemMgr mgr(16 << 20);
  kiv::mem::mmgr::Map<std::int32_t, std::int32_t> rt_map(&mgr);
  rt_map.reserve(NBR_KEYS);
  std::map<std::int32_t, std::int32_t> std_map;
  double rt_s = 0;
  double std_s = 0;
  long long heap_peak = 0;
  bool ok_flag = true;
  for (auto _ : state) {
    kiv::bench::heap_track_begin();
    Clock::time_point start = Clock::now();
    ok_flag &= run_map_round(
        rt_map, [](auto &m, std::int32_t k, std::int32_t v) { m.insert(k, v); },
        [](auto &m, std::int32_t k) {
          auto it = m.find(k);
          return (it == m.end()) ? -1 : it->second;
        },
        [](auto &m, std::int32_t k) { return m.erase(k); });
    rt_s += seconds_of(start);
    heap_peak = std::max(heap_peak, kiv::bench::heap_track_end());
    ok_flag &= (rt_map.get_size() == 0);

    start = Clock::now();
    ok_flag &= run_map_round(
        std_map, [](auto &m, std::int32_t k, std::int32_t v) { m.insert_or_assign(k, v); },
        [](auto &m, std::int32_t k) {
          auto it = m.find(k);
          return (it == m.end()) ? -1 : it->second;
        },
        [](auto &m, std::int32_t k) { return m.erase(k) == 1; });
    std_s += seconds_of(start);
    ok_flag &= std_map.empty();
  }
  const double ratio = rt_s / std_s;
  state.counters["rt_map_ns_per_key"] = rt_s * 1e9 / double(state.iterations() * NBR_KEYS);
  state.counters["std_map_ns_per_key"] = std_s * 1e9 / double(state.iterations() * NBR_KEYS);
  state.counters["rt_over_std"] = ratio;
  state.counters["heap_peak_bytes"] = double(heap_peak);
  if (!ok_flag) {
    state.SkipWithError("a key was missing, wrong or left behind");
  } else if (heap_peak != 0) {
    state.SkipWithError("the real-time map used the heap after reserve");
  } else if (ratio > 1.0) {
    static std::string msg;
    msg = "the real-time map takes " + std::to_string(ratio) + " times std::map's time (at most 1)";
    state.SkipWithError(msg.c_str());
  }
  state.SetItemsProcessed(state.iterations() * NBR_KEYS * 3);
}
BENCHMARK(BM_mem_rt_map_vs_std_map);

} // namespace
