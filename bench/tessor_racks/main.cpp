// Track numbering of a large song: cache_track_nbr then get_track_nbr for
// every track of 64 racks x 4 plug-ins x 8 tracks, next to a plain walk
// over the same tracks (its peer, same run; the target is within 3x).
// Pasting 1,000 notes into the current pattern, next to adding 1,000 notes
// with ext_add_note in one transaction (its peer; the target is within 2x).
// The duration of a 10,000-point automation curve read again from its cache,
// next to its first read after a change below the curve (its peer; the
// target is at most a hundredth of it).
// intersect_loop_left of an instance looping once, next to one looping a
// million times (same run; the target is within 2x of each other).
// SignatureMap::set over 1,000 signatures, and Sample::is_used over 1,000
// tape instances that play another sample, each next to a plain walk of the
// same collection (its peer; the target is within 3x).
// Each checks its own result and stops with an error when it is wrong. Run by hand:
// build/<dir>/bench/tessor_racks/kiv_bench_racks.

#include "ModelTestKit.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstanceKbd.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/SignatureMap.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/PasteBoard.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

constexpr int NBR_NOTES = 1000;

// One keyboard pattern, current for the local user, with 1,000 notes that
// the paste board holds.
struct Pattern {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  PatternClassKbd *pattern_class = nullptr;
  TemporalEventGroup *notes = nullptr;
  std::vector<std::int64_t> source_refs;

  Pattern() {
    PatternInstance *instance = nullptr;
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args plugin_args;
      plugin_args.push(std::string("Synth")).push(std::string("X#Synth"));
      Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
      Track &track = *plugin.ext_insert_track(3.0, false);
      PatternClass &pattern = *plugin.ext_add_pattern_class();
      pattern_class = &dynamic_cast<PatternClassKbd &>(pattern);
      notes = &*pattern._temporal_event_group_coll.begin();
      add_notes();
      kiv::vorl::Args instance_args;
      instance_args.push(pattern.get_ref()).push(0.0).push(8.0).push(0.0).push(8.0).push(0.0).push(false);
      instance = &dynamic_cast<PatternInstance &>(*track._temporal_event_coll.insert<PatternInstanceKbd>(instance_args));
    });
    client.input([&](Root &) { self->tx_set_current_pattern_instance(*instance); });
    for (const TemporalEvent &note : notes->_temporal_event_coll) {
      source_refs.push_back(note.get_ref());
    }
  }
  // The peer's work: 1,000 notes added.
  void add_notes() {
    for (int i = 0; i < NBR_NOTES; ++i) {
      pattern_class->ext_add_note(i * 0.25, 0.25, 60, 0.8);
    }
  }
  void fill_board() {
    kiv::vorl::PasteBoard &board = kiv::vorl::PasteBoard::use_instance();
    board.clear();
    for (const std::int64_t ref : source_refs) {
      board.add(*client.get_object(ref));
    }
  }
  // Back to the 1,000 source notes, outside the timing.
  void drop_added() {
    client.session([&](Root &) {
      for (auto it = notes->_temporal_event_coll.begin(); !it.is_end();) {
        auto cur = it;
        ++it;
        if (std::find(source_refs.begin(), source_refs.end(), cur->get_ref()) == source_refs.end()) {
          notes->_temporal_event_coll.erase(cur);
        }
      }
    });
  }
};

void BM_paste_1000_notes(benchmark::State &state) {
  Pattern pattern;
  pattern.fill_board();
  for (auto _ : state) {
    pattern.client.input([&](Root &) { pattern.self->tx_paste(false); });
    state.PauseTiming();
    if (pattern.notes->_temporal_event_coll.size() != 2u * NBR_NOTES ||
        pattern.self->use_selection_sequence()._coll.size() != static_cast<unsigned>(NBR_NOTES)) {
      state.SkipWithError("the paste did not add and select 1,000 notes");
      break;
    }
    pattern.drop_added();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * NBR_NOTES);
}
BENCHMARK(BM_paste_1000_notes)->Unit(benchmark::kMicrosecond);

void BM_add_1000_notes_in_one_transaction(benchmark::State &state) {
  Pattern pattern;
  for (auto _ : state) {
    pattern.client.session([&](Root &) { pattern.add_notes(); });
    state.PauseTiming();
    if (pattern.notes->_temporal_event_coll.size() != 2u * NBR_NOTES) {
      state.SkipWithError("ext_add_note did not add 1,000 notes");
      break;
    }
    pattern.drop_added();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * NBR_NOTES);
}
BENCHMARK(BM_add_1000_notes_in_one_transaction)->Unit(benchmark::kMicrosecond);

constexpr int NBR_POINTS = 10000;

// One curve of 10,000 points, the last at 9,999 beats.
struct Curve {
  RecordingSlot slot;
  ModelClient client{slot};
  AutomationCurve *curve = nullptr;
  AutomationPoint *first = nullptr;

  Curve() {
    client.session([&](Root &root) {
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args plugin_args;
      plugin_args.push(std::string("Synth")).push(std::string("X#Synth"));
      Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), plugin_args);
      PatternClass &pattern = *plugin.ext_add_pattern_class();
      curve = &pattern.ext_use_automation_curve(PluginScope_MAIN, 0);
      for (int i = 0; i < NBR_POINTS; ++i) {
        curve->ext_add_point(static_cast<double>(i), 0.5, kiv::lurn::ParamPoint::Type_CURVE);
      }
    });
    first = &dynamic_cast<AutomationPoint &>(curve->use_temporal_event_coll().front());
  }
  // A change below the curve that leaves its duration as it is.
  void touch(double value) {
    client.session([&](Root &) { first->ext_set_value(value); });
  }
  bool right() const { return curve->get_duration() == NBR_POINTS - 1; }
};

void BM_curve_duration_cached(benchmark::State &state) {
  Curve curve;
  if (!curve.right()) {
    state.SkipWithError("the curve does not last 9,999 beats");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(curve.curve->get_duration());
  }
}
BENCHMARK(BM_curve_duration_cached);

void BM_curve_duration_after_change(benchmark::State &state) {
  Curve curve;
  double value = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    value = value == 0.0 ? 1.0 : 0.0;
    curve.touch(value);
    state.ResumeTiming();
    benchmark::DoNotOptimize(curve.curve->get_duration());
  }
  if (!curve.right()) {
    state.SkipWithError("the curve does not last 9,999 beats");
  }
}
BENCHMARK(BM_curve_duration_after_change);

// Loop limits -------------------------------------------------------------

// Two instances of one class, 4 beats long: one core of 4 beats, and one
// core of 4e-6 beats (a million turns).
struct Loops {
  RecordingSlot slot;
  ModelClient client{slot};
  PatternInstance *once = nullptr;
  PatternInstance *million = nullptr;

  Loops() {
    client.session([&](Root &root) {
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args args;
      args.push(std::string("P")).push(std::string("X#Synth"));
      Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
      kiv::vorl::Args track_args;
      track_args.push(false);
      Track &track = *plugin.use_track_arr().insert(plugin.use_track_arr().end(), track_args);
      PatternClass &pattern_class = *plugin.ext_add_pattern_class();
      once = &dynamic_cast<PatternInstance &>(*track.ext_add_pattern_instance(pattern_class, 0.0, 4.0, 0.0, 0.0));
      million = &dynamic_cast<PatternInstance &>(*track.ext_add_pattern_instance(pattern_class, 8.0, 4.0, 0.0, 0.0));
      million->ext_set_core_duration(4e-6);
    });
  }
};

Loops &loops() {
  static Loops l;
  return l;
}

void run_loop_left(benchmark::State &state, const PatternInstance &instance, double expected_max) {
  for (auto _ : state) {
    Range<double> range = Range<double>::unbounded();
    instance.intersect_loop_left(range);
    if (!(std::abs(range._max - expected_max) <= 1e-5)) {
      state.SkipWithError("intersect_loop_left gave the wrong bound");
      break;
    }
    benchmark::DoNotOptimize(range);
  }
}

void BM_loop_left_once(benchmark::State &state) { run_loop_left(state, *loops().once, 0.0); }
BENCHMARK(BM_loop_left_once);

void BM_loop_left_a_million_turns(benchmark::State &state) {
  // The last whole turn starts past the shortest instance left: D - 1/64.
  run_loop_left(state, *loops().million, 4.0 - 1.0 / 64.0);
}
BENCHMARK(BM_loop_left_a_million_turns);

// Signature map ------------------------------------------------------------

constexpr int NBR_SIGNATURES = 1000;

// 1,000 signatures, every fourth change falling inside a bar.
struct Signatures {
  RecordingSlot slot;
  ModelClient client{slot};

  Signatures() {
    client.session([](Root &root) {
      double position = 0.0;
      for (int i = 0; i < NBR_SIGNATURES; ++i) {
        const std::int64_t numerator = 2 + i % 5;
        root.ext_add_signature(position, numerator, 4);
        position += static_cast<double>(numerator) * 2.0 + (i % 4 == 3 ? 1.5 : 0.0);
      }
    });
  }
};

Signatures &signatures() {
  static Signatures s;
  return s;
}

void BM_signature_map_set_1000(benchmark::State &state) {
  const auto &coll = signatures().client.use_root()._signature_coll;
  for (auto _ : state) {
    SignatureMap map;
    map.set(coll);
    // One entry per signature and one shadow bar per fourth.
    if (map.use_info_map().size() != NBR_SIGNATURES + (NBR_SIGNATURES / 4 - 1)) {
      state.SkipWithError("the map holds the wrong entries");
      break;
    }
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * NBR_SIGNATURES);
}
BENCHMARK(BM_signature_map_set_1000)->Unit(benchmark::kMicrosecond);

// The peer: the same walk copying each signature into a map.
void BM_plain_walk_1000_signatures(benchmark::State &state) {
  const auto &coll = signatures().client.use_root()._signature_coll;
  for (auto _ : state) {
    SignatureMap::InfoMap map;
    for (const Signature &signature : coll) {
      map[signature.get_position()] = SignatureMap::Info{signature.get_numerator(), signature.get_denominator(), 0,
                                                         false};
    }
    if (map.size() != NBR_SIGNATURES) {
      state.SkipWithError("the walk saw the wrong count");
      break;
    }
    benchmark::DoNotOptimize(map);
  }
  state.SetItemsProcessed(state.iterations() * NBR_SIGNATURES);
}
BENCHMARK(BM_plain_walk_1000_signatures)->Unit(benchmark::kMicrosecond);

// Sample use ---------------------------------------------------------------

constexpr int NBR_TAPE_INSTANCES = 1000;

// One tape track with 1,000 instances of a pattern playing one sample, and
// a second sample that nothing plays: asking about it walks them all.
struct TapeSong {
  RecordingSlot slot;
  ModelClient client{slot};
  Sample *unused = nullptr;
  Track *track = nullptr;

  TapeSong() {
    client.session([&](Root &root) {
      static_cast<void>(root.ext_add_client_data());
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args args;
      args.push(std::string("Tape")).push(std::string(Rack::TAPE_DSP_ID));
      Tape &tape = dynamic_cast<Tape &>(*rack._plugin_arr.insert<Tape>(rack._plugin_arr.end(), args));
      track = &*tape.ext_insert_track(3.0, false);
      SampleInfo info;
      info._nbr_sample = 44100;
      info._sample_rate = 44100.0;
      info._chn_cnt = 1;
      Sample &played = *root.ext_add_sample(info);
      unused = &*root.ext_add_sample(info);
      auto &pattern_class = dynamic_cast<PatternClassTape &>(*tape.ext_add_pattern_class());
      pattern_class.ext_set_samples(played, played);
      for (int i = 0; i < NBR_TAPE_INSTANCES; ++i) {
        track->ext_add_pattern_instance(pattern_class, 2.0 * i, 2.0, 0.0, 0.0);
      }
    });
  }
};

TapeSong &tape_song() {
  static TapeSong s;
  return s;
}

void BM_sample_is_used_1000_instances(benchmark::State &state) {
  const Sample &unused = *tape_song().unused;
  for (auto _ : state) {
    if (unused.is_used()) {
      state.SkipWithError("a sample nothing plays counts as used");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * NBR_TAPE_INSTANCES);
}
BENCHMARK(BM_sample_is_used_1000_instances)->Unit(benchmark::kMicrosecond);

// The peer: the same track's events walked, each tape instance's class
// looked up by reference.
void BM_plain_walk_1000_tape_instances(benchmark::State &state) {
  const Track &track = *tape_song().track;
  kiv::vorl::DocumentBase &document = track.use_document();
  for (auto _ : state) {
    int count = 0;
    for (const TemporalEvent &event : track._temporal_event_coll) {
      if (const auto *instance = dynamic_cast<const PatternInstanceTape *>(&event)) {
        benchmark::DoNotOptimize(document.get_object(instance->get_pattern_class_ref()));
        ++count;
      }
    }
    if (count != NBR_TAPE_INSTANCES) {
      state.SkipWithError("the walk saw the wrong count");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * NBR_TAPE_INSTANCES);
}
BENCHMARK(BM_plain_walk_1000_tape_instances)->Unit(benchmark::kMicrosecond);

} // namespace
