// The sequence snapshot's costs, each next to a peer in the same run:
// - starting a snapshot transaction (the working copy) on 64 tracks whose
//   patterns hold 1,000 notes each, next to the same song with 10 notes
//   each: only top-level maps are copied, so within 1.2 times;
// - rebuilding a 10,000-note pattern's activity next to a std::sort of its
//   30,000 note bounds: within 4 times;
// - a one-note edit inside a pattern transaction (no snapshot work yet) in
//   a 10,000-note pattern next to one in a 10-note pattern: within 1.5 times.
// Each checks what it built or wrote.

#include "lib/kiv/lurn/test/DataCoreStandIn.h"
#include "lib/kiv/lurn/test/DocTestTree.h"

#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/DataPluginPatList.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/LlciPluginPatList.h"
#include "kiv/lurn/LlciSequence.h"
#include "kiv/lurn/SeqInfo.h"
#include "kiv/lurn/SeqInfoActivity.h"
#include "kiv/lurn/SeqInfoActivityBound.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::lurn;
using Clock = std::chrono::steady_clock;

// A song built through the client objects: nbr_plugins plug-ins, each with
// tracks_per_plugin tracks, each track playing its own pattern of
// nbr_notes notes once. The snapshot is turned on at the end (one fresh
// build), as the engine's activation would.
class Song {
public:
  Song(int nbr_plugins, int tracks_per_plugin, int nbr_notes) {
    for (int p = 0; p < nbr_plugins; ++p) {
      test::HandleSPtr plug = test::make_node<test::TestPlugin>();
      dynamic_cast<DataPluginList &>(_core.use_doc().use_plugin_list()).use_plugin_list().add_elt(plug);
      test::HandleSPtr list = test::make_node<DataPluginPatList>(_core, *plug);
      test::latest<test::TestPlugin>(plug)._pat_list_sptr = list;
      _pat_lists.push_back(std::make_unique<LlciPluginPatList>(_core, list, _core.use_transaction()));
      const std::int32_t plug_id = dynamic_cast<const DocObjectInterface &>(plug->use_latest()).get_id();
      for (int t = 0; t < tracks_per_plugin; ++t) {
        std::int32_t pat_id = -1;
        _ok = _ok && _pat_lists.back()->add_pattern(pat_id) == Err_OK;
        fill(pat_id, nbr_notes);
        std::int32_t track_id = -1;
        _ok = _ok && _seq.add_track(track_id, plug_id) == Err_OK;
        std::int32_t ref_id = -1;
        _ok = _ok && _seq.use_track(track_id).add_pat_ref(ref_id, pat_id, 0.0) == Err_OK;
        _pat_ids.push_back(pat_id);
      }
    }
    _core.enable_seq_info(44100);
  }

  PatternInterface &pattern(std::int32_t pat_id) { return _pat_lists[0]->use_pattern(pat_id); }

  DataCore _core;
  LlciSequence _seq{_core, _core.use_doc().use_seq_handle_sptr(), _core.use_transaction()};
  std::vector<std::unique_ptr<LlciPluginPatList>> _pat_lists;
  std::vector<std::int32_t> _pat_ids;
  bool _ok = true;

private:
  // Notes a quarter beat apart, in one pattern transaction.
  void fill(std::int32_t pat_id, int nbr_notes) {
    PatternInterface &pat = _pat_lists.back()->use_pattern(pat_id);
    _ok = _ok && pat.beg_transaction() == Err_OK;
    _ok = _ok && pat.set_duration(nbr_notes * 0.25 + 1.0) == Err_OK;
    for (int i = 0; i < nbr_notes; ++i) {
      std::int32_t note_id = -1;
      _ok = _ok && pat.use_evt_track_note().add_note(note_id, i * 0.25, 0.2) == Err_OK;
    }
    _ok = _ok && pat.end_transaction(true) == Err_OK;
  }
};

void report(benchmark::State &state, double peer_s, double subject_s, double max_ratio, bool ok,
            const char *what) {
  if (!ok) {
    state.SkipWithError((std::string(what) + ": a result was not the one expected").c_str());
    return;
  }
  const double ratio = subject_s / peer_s;
  state.counters["peer_ms"] = peer_s * 1e3;
  state.counters["subject_ms"] = subject_s * 1e3;
  state.counters["ratio"] = ratio;
  if (ratio > max_ratio) {
    const std::string msg = std::string(what) + ": " + std::to_string(ratio) + " times its peer (at most " +
                            std::to_string(max_ratio) + ")";
    state.SkipWithError(msg.c_str());
  }
}

// Seconds for nbr working copies of the published snapshot.
double copy_snapshot(const Song &song, int nbr, bool &ok) {
  const SeqInfo &snap = song._core.use_seq_info();
  std::size_t nbr_tracks = 0;
  const auto t0 = Clock::now();
  for (int i = 0; i < nbr; ++i) {
    const SeqInfo copy(snap);
    nbr_tracks += copy.use_track_map().size();
  }
  const auto t1 = Clock::now();
  ok = ok && nbr_tracks == static_cast<std::size_t>(nbr) * 64;
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_seqinfo_transaction_start_large_vs_small_patterns(benchmark::State &state) {
  constexpr int NBR_COPIES = 2000;
  const Song small(8, 8, 10);
  const Song large(8, 8, 1000);
  bool ok = small._ok && large._ok &&
            large._core.use_seq_info().use_pattern(large._pat_ids[5]).use_activity().use_evt_list().get_nbr_elt() ==
                3000;
  double small_s = 0;
  double large_s = 0;
  for (auto _ : state) {
    small_s += copy_snapshot(small, NBR_COPIES, ok);
    large_s += copy_snapshot(large, NBR_COPIES, ok);
  }
  report(state, small_s, large_s, 1.2, ok, "copy with 1,000-note patterns");
}
BENCHMARK(BM_seqinfo_transaction_start_large_vs_small_patterns)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_seqinfo_cache_pattern_vs_sort_of_bounds(benchmark::State &state) {
  constexpr int NBR_NOTES = 10000;
  Song song(1, 1, NBR_NOTES);
  const std::int32_t pat_id = song._pat_ids[0];
  const PatternInterface &pat = song._core.use_latest_pattern(pat_id, song._core.use_latest_doc()
                                                                          .use_plugin_list()
                                                                          .get_plugin_id(0));
  // The peer sorts the note bounds the activity starts from.
  std::vector<SeqInfoActivityNoteBound> bounds;
  const EvtTrackNoteInterface &track = pat.use_evt_track_note();
  for (int i = 0; i < track.get_nbr_notes(); ++i) {
    const EvtNoteInterface &note = track.use_note(track.get_note_id(i));
    bounds.push_back({note.get_note_on_ts(), i, SeqInfoActivityNoteBound::Type_ON});
    bounds.push_back({note.get_note_on_ts() + note.get_note_off_rel_ts(), i, SeqInfoActivityNoteBound::Type_OFF});
    bounds.push_back({note.get_note_on_ts() + note.get_duration(), i, SeqInfoActivityNoteBound::Type_END});
  }
  // Shuffled the same way every run.
  std::vector<SeqInfoActivityNoteBound> shuffled = bounds;
  for (std::size_t i = shuffled.size() - 1; i > 0; --i) {
    std::swap(shuffled[i], shuffled[(i * 7919) % (i + 1)]);
  }
  bool ok = song._ok;
  double sort_s = 0;
  double cache_s = 0;
  for (auto _ : state) {
    std::vector<SeqInfoActivityNoteBound> work = shuffled;
    auto t0 = Clock::now();
    std::sort(work.begin(), work.end());
    auto t1 = Clock::now();
    sort_s += std::chrono::duration<double>(t1 - t0).count();
    ok = ok && std::is_sorted(work.begin(), work.end());

    SeqInfoActivity activity;
    t0 = Clock::now();
    activity.cache_pattern_data(song._core.use_latest_doc(), pat);
    t1 = Clock::now();
    cache_s += std::chrono::duration<double>(t1 - t0).count();
    ok = ok && activity.use_evt_list().get_nbr_elt() == 3 * NBR_NOTES &&
         activity.use_note_list().get_nbr_periods() == 2 * NBR_NOTES && activity.use_evt_list().is_ordered();
  }
  report(state, sort_s, cache_s, 4.0, ok, "10,000-note activity");
}
BENCHMARK(BM_seqinfo_cache_pattern_vs_sort_of_bounds)->Unit(benchmark::kMillisecond)->Iterations(5);

// Seconds for nbr edits of one note inside one pattern transaction, rolled
// back afterwards (not timed).
double edit_note(Song &song, int nbr, bool &ok) {
  const std::int32_t pat_id = song._pat_ids[0];
  PatternInterface &pat = song.pattern(pat_id);
  EvtTrackNoteInterface &notes = pat.use_evt_track_note();
  EvtNoteInterface &note = notes.use_note(notes.get_note_id(notes.get_nbr_notes() / 2));
  const SeqInfo *before = &song._core.use_seq_info();
  ok = ok && pat.beg_transaction() == Err_OK;
  const auto t0 = Clock::now();
  for (int i = 0; i < nbr; ++i) {
    ok = ok && note.set_basic_events(note.get_note_on_ts(), 0.1 + (i % 10) * 0.01, 0.05) == Err_OK;
  }
  const auto t1 = Clock::now();
  ok = ok && &song._core.use_seq_info() == before && note.get_note_off_rel_ts() == 0.05;
  ok = ok && pat.end_transaction(false) == Err_OK;
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_seqinfo_note_edit_in_transaction_large_vs_small(benchmark::State &state) {
  constexpr int NBR_EDITS = 20000;
  Song small(1, 1, 10);
  Song large(1, 1, 10000);
  bool ok = small._ok && large._ok;
  double small_s = 0;
  double large_s = 0;
  for (auto _ : state) {
    small_s += edit_note(small, NBR_EDITS, ok);
    large_s += edit_note(large, NBR_EDITS, ok);
  }
  report(state, small_s, large_s, 1.5, ok, "edit in a 10,000-note pattern");
}
BENCHMARK(BM_seqinfo_note_edit_in_transaction_large_vs_small)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
