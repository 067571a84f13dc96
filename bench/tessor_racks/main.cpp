// Track numbering of a large song: cache_track_nbr then get_track_nbr for
// every track of 64 racks x 4 plug-ins x 8 tracks, next to a plain walk
// over the same tracks (its peer, same run; the target is within 3x). Each
// checks its own result and stops with an error when it is wrong. Run by
// hand: build/<dir>/bench/tessor_racks/kiv_bench_racks.

#include "ModelTestKit.h"

#include "kiv/tessor/model/Root.h"
#include "kiv/vorl/object/Args.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

constexpr int NBR_RACKS = 64;
constexpr int NBR_PLUGINS = 4;
constexpr int NBR_TRACKS = 8;
constexpr std::int64_t TOTAL = std::int64_t{NBR_RACKS} * NBR_PLUGINS * NBR_TRACKS;

struct Song {
  RecordingSlot slot;
  ModelClient client{slot};

  Song() {
    client.session([](Root &root) {
      for (int r = 0; r < NBR_RACKS; ++r) {
        kiv::vorl::Args none;
        Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
        for (int p = 0; p < NBR_PLUGINS; ++p) {
          kiv::vorl::Args args;
          args.push(std::string("P")).push(std::string("X#Fx"));
          Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
          for (int t = 0; t < NBR_TRACKS; ++t) {
            kiv::vorl::Args track_args;
            track_args.push(false);
            plugin.use_track_arr().insert(plugin.use_track_arr().end(), track_args);
          }
        }
      }
    });
  }
};

Song &song() {
  static Song s;
  return s;
}

void BM_cache_track_nbr_then_find_every_track(benchmark::State &state) {
  Root &root = song().client.use_root();
  for (auto _ : state) {
    std::int64_t nbr = 0;
    root.cache_track_nbr(nbr);
    if (nbr != TOTAL) {
      state.SkipWithError("cache_track_nbr numbered the wrong count");
      break;
    }
    const Track *last = nullptr;
    for (std::int64_t i = 0; i < TOTAL; ++i) {
      last = root.get_track_nbr(i);
      if (last == nullptr || last->get_track_nbr() != i) {
        state.SkipWithError("get_track_nbr missed a track");
        return;
      }
    }
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(state.iterations() * TOTAL);
}
BENCHMARK(BM_cache_track_nbr_then_find_every_track)->Unit(benchmark::kMicrosecond);

// The peer: one walk over the same tracks, touching each.
void BM_plain_walk_every_track(benchmark::State &state) {
  Root &root = song().client.use_root();
  for (auto _ : state) {
    std::int64_t count = 0;
    for (Rack &rack : root._rack_arr) {
      for (Plugin &plugin : rack._plugin_arr) {
        for (Track &track : plugin.use_track_arr()) {
          benchmark::DoNotOptimize(&track);
          ++count;
        }
      }
    }
    if (count != TOTAL) {
      state.SkipWithError("the walk saw the wrong count");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * TOTAL);
}
BENCHMARK(BM_plain_walk_every_track)->Unit(benchmark::kMicrosecond);

} // namespace
