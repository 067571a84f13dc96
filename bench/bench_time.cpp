// Time-map conversions on a map of 10,000 tempo and signature changes, beside
// a bare std::upper_bound over the segment starts with the same arithmetic.
// Run by hand.

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/lurn/TempoList.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/lurn/TimeSigList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int NBR_EVENTS = 10000;
constexpr int NBR_POSITIONS = 4096;

struct Fixture {
  kiv::lurn::SeqInfoLinearTime map;
  std::vector<double> seg_beats;
  std::vector<double> seg_spls;
  std::vector<double> beats;
  std::vector<double> spls;
  std::vector<std::int32_t> bars;

  Fixture() {
    kiv::lurn::TempoList tempos;
    kiv::lurn::TimeSigList sigs;
    std::mt19937 rnd(1234);
    std::uniform_real_distribution<double> tempo_dist(60, 180);
    // 8,000 tempo changes a beat and a half apart, and 2,000 signatures.
    for (int i = 1; i <= NBR_EVENTS * 4 / 5; ++i) {
      tempos.add_tempo(kiv::lurn::TempoEvent(i * 1.5, tempo_dist(rnd)));
    }
    const int numers[] = {3, 4, 5, 7};
    for (int i = 1; i <= NBR_EVENTS / 5; ++i) {
      sigs.add_timesig(kiv::lurn::TimeSig(i * 2, numers[i % 4], (i % 3 == 0) ? 8 : 4));
    }
    map.build(44100, tempos, sigs);
    for (int i = 0; i < map.get_nbr_seg(); ++i) {
      seg_beats.push_back(map.use_seg(i).get_timestamp_beat());
      seg_spls.push_back(map.use_seg(i).get_timestamp_spl());
    }
    const double last_beat = seg_beats.back() + 10;
    std::uniform_real_distribution<double> beat_dist(0, last_beat);
    for (int i = 0; i < NBR_POSITIONS; ++i) {
      beats.push_back(beat_dist(rnd));
      spls.push_back(map.conv_beat_to_spl_f(beats.back()));
      bars.push_back(map.conv_beat_to_bar(beats.back()));
    }
  }
};

const Fixture &use_fixture() {
  static const Fixture fixture;
  return fixture;
}

void BM_TimeMap_beat_to_spl(benchmark::State &state) {
  const Fixture &f = use_fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.map.conv_beat_to_spl_f(f.beats[i]));
    i = (i + 1) % f.beats.size();
  }
  state.counters["segments"] = f.map.get_nbr_seg();
}
BENCHMARK(BM_TimeMap_beat_to_spl);

void BM_UpperBound_beat_to_spl(benchmark::State &state) {
  const Fixture &f = use_fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    const double beat = f.beats[i];
    const auto it = std::upper_bound(f.seg_beats.begin(), f.seg_beats.end(), beat);
    const auto index = std::max<std::ptrdiff_t>(it - f.seg_beats.begin() - 1, 0);
    const kiv::lurn::SeqInfoLinearTimeSeg &seg = f.map.use_seg(static_cast<int>(index));
    benchmark::DoNotOptimize(kiv::lurn::TimeConv::conv_beat_to_spl(beat - seg.get_timestamp_beat(), seg.get_tempo(),
                                                                    44100) +
                             seg.get_timestamp_spl());
    i = (i + 1) % f.beats.size();
  }
}
BENCHMARK(BM_UpperBound_beat_to_spl);

void BM_TimeMap_spl_to_beat(benchmark::State &state) {
  const Fixture &f = use_fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.map.conv_spl_f_to_beat(f.spls[i]));
    i = (i + 1) % f.spls.size();
  }
}
BENCHMARK(BM_TimeMap_spl_to_beat);

void BM_UpperBound_spl_to_beat(benchmark::State &state) {
  const Fixture &f = use_fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    const double spl = f.spls[i];
    const auto it = std::upper_bound(f.seg_spls.begin(), f.seg_spls.end(), spl);
    const auto index = std::max<std::ptrdiff_t>(it - f.seg_spls.begin() - 1, 0);
    const kiv::lurn::SeqInfoLinearTimeSeg &seg = f.map.use_seg(static_cast<int>(index));
    benchmark::DoNotOptimize(kiv::lurn::TimeConv::conv_spl_to_beat(spl - seg.get_timestamp_spl(), seg.get_tempo(),
                                                                    44100) +
                             seg.get_timestamp_beat());
    i = (i + 1) % f.spls.size();
  }
}
BENCHMARK(BM_UpperBound_spl_to_beat);

void BM_TimeMap_beat_to_bar(benchmark::State &state) {
  const Fixture &f = use_fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.map.conv_beat_to_bar(f.beats[i]));
    i = (i + 1) % f.beats.size();
  }
}
BENCHMARK(BM_TimeMap_beat_to_bar);

void BM_TimeMap_bar_to_beat(benchmark::State &state) {
  const Fixture &f = use_fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.map.conv_bar_to_beat(f.bars[i]));
    i = (i + 1) % f.bars.size();
  }
}
BENCHMARK(BM_TimeMap_bar_to_beat);

void BM_TimeMap_build(benchmark::State &state) {
  kiv::lurn::TempoList tempos;
  kiv::lurn::TimeSigList sigs;
  for (int i = 1; i <= NBR_EVENTS * 4 / 5; ++i) {
    tempos.add_tempo(kiv::lurn::TempoEvent(i * 1.5, 90 + i % 60));
  }
  for (int i = 1; i <= NBR_EVENTS / 5; ++i) {
    sigs.add_timesig(kiv::lurn::TimeSig(i * 2, 3 + i % 4, 4));
  }
  kiv::lurn::SeqInfoLinearTime map;
  for (auto _ : state) {
    map.build(44100, tempos, sigs);
    benchmark::DoNotOptimize(map.get_nbr_seg());
  }
}
BENCHMARK(BM_TimeMap_build);

} // namespace
