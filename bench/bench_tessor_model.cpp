// The engine's real-time report (256 meters, 64 MIDI entries, 32 parameter
// details) decoded beside its encoding, and the normal-level snap's grid
// walk to 10,000 beats on the quarter-beat grid beside a plain loop over the
// same 40,000 steps. Neither needs the schema declared. Run by hand.

#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/SigMap.h"
#include "kiv/tessor/model/SignatureMap.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using kiv::tessor::model::ParamDetails;
using kiv::tessor::model::PluginParamDetails;
using kiv::tessor::model::Root;
using kiv::tessor::model::SigMap;
using kiv::tessor::model::SignatureMap;

const Root::AudioEngineRTInfo &report() {
  static const Root::AudioEngineRTInfo info = [] {
    Root::AudioEngineRTInfo r;
    r._playhead_pos = 12.5;
    for (int i = 0; i < 256; ++i) {
      r._sig_meter_map[Root::SigMeterKey{Root::SigMeterKey::Type_PLUGIN, i, 0}]._max_val_arr = {0.5f, 0.25f};
    }
    for (int i = 0; i < 64; ++i) {
      r._midi_event_map[i]._dev_index = i;
    }
    PluginParamDetails details;
    details._ref = 7;
    for (int i = 0; i < 32; ++i) {
      ParamDetails &d = details._param_details_list.emplace_back();
      d._index = i;
      d._display = "0.50";
      d._unit = "dB";
      d._name = "Gain";
    }
    r._plugin_param_details_list.push_back(details);
    return r;
  }();
  return info;
}

void BM_rt_info_encode(benchmark::State &state) {
  std::vector<std::uint8_t> bytes;
  for (auto _ : state) {
    bytes.clear();
    kiv::util::BinaryStreamOutput out(bytes);
    report().write(out);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_rt_info_encode);

void BM_rt_info_decode(benchmark::State &state) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  report().write(out);
  for (auto _ : state) {
    Root::AudioEngineRTInfo info;
    kiv::util::BinaryStreamInput in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    benchmark::DoNotOptimize(info.read(in));
  }
}
BENCHMARK(BM_rt_info_decode);

void BM_snap_grid_walk_10000_beats(benchmark::State &state) {
  SignatureMap map;
  map.set_default();
  for (auto _ : state) {
    // 200 pixels per beat: the quarter-beat grid.
    SigMap walker(map, 200.0f, 30.0);
    double p = walker.init(0.0, 1e8);
    while (!(p > 10000.0)) {
      p = walker.next();
    }
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_snap_grid_walk_10000_beats);

void BM_plain_loop_40000_steps(benchmark::State &state) {
  for (auto _ : state) {
    double p = 0.0;
    for (int i = 0; i < 40000; ++i) {
      p += 0.25;
      benchmark::DoNotOptimize(p);
    }
  }
}
BENCHMARK(BM_plain_loop_40000_steps);

} // namespace
