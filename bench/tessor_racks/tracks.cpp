// ext_select of 10,000 notes in place of 10,000 others, next to sorting
// 10,000 pointers (its peer; the target is within 3x). MidiFileInfo::read_info
// of a 10 MB SMF, next to MidiFile::init alone on the same file (its peer; the
// target is within 2x). A die cut over 1,000 instances of one track, next to
// one over 100 (the target is at most 15x: linear growth). Each pair is one
// benchmark: both sides run alternately in the same loop, each judged by its
// median pass, since the machine is shared; the ratio is reported and checked.
// Each checks its own result and stops with an error when it is wrong.

#include "ModelTestKit.h"

#include "kiv/tessor/midi/MidiFile.h"
#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/MidiFileInfo.h"
#include "kiv/tessor/model/NoteKbd.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/vorl/object/Args.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

constexpr int NBR_EVENTS = 10000;
constexpr double SELECT_MAX_RATIO = 3.0;
constexpr double READ_INFO_MAX_RATIO = 2.0;
constexpr double DIE_CUT_MAX_RATIO = 15.0;

using Clock = std::chrono::steady_clock;

double median(std::vector<double> &arr) {
  std::nth_element(arr.begin(), arr.begin() + std::ptrdiff_t(arr.size() / 2), arr.end());
  return arr[arr.size() / 2];
}

// Runs a and b once each per benchmark iteration, alternating which goes
// first; each side's median, in nanoseconds. A side times itself (it returns
// the nanoseconds of its measured part, or a negative value when its result
// is wrong, which ends the loop).
template <class A, class B>
bool time_pair(benchmark::State &state, A &&run_a, B &&run_b, double &a_ns, double &b_ns) {
  std::vector<double> a_arr;
  std::vector<double> b_arr;
  bool a_first = true;
  bool ok = true;
  for (auto _ : state) {
    for (int side = 0; side < 2 && ok; ++side) {
      const bool run_first = (side == 0) == a_first;
      const double ns = run_first ? run_a() : run_b();
      ok = ns >= 0.0;
      (run_first ? a_arr : b_arr).push_back(ns);
    }
    if (!ok) {
      break;
    }
    a_first = !a_first;
  }
  a_ns = a_arr.empty() ? 0 : median(a_arr);
  b_ns = b_arr.empty() ? 0 : median(b_arr);
  return ok;
}

template <class F> double time_ns(F &&run) {
  const auto t0 = Clock::now();
  run();
  benchmark::ClobberMemory();
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

void report(benchmark::State &state, const char *a_name, const char *b_name, double a_ns, double b_ns,
            double max_ratio) {
  const double ratio = (b_ns > 0) ? a_ns / b_ns : 0;
  state.counters["ratio"] = ratio;
  state.counters[std::string(a_name) + "_us"] = a_ns / 1000.0;
  state.counters[std::string(b_name) + "_us"] = b_ns / 1000.0;
  if (ratio > max_ratio) {
    static char msg[200];
    std::snprintf(msg, sizeof(msg), "%s costs %.3f times %s (limit %.2f): %.1f us against %.1f us", a_name, ratio,
                  b_name, max_ratio, a_ns / 1000.0, b_ns / 1000.0);
    state.SkipWithError(msg);
  }
}

struct NoteSong {
  RecordingSlot slot;
  ModelClient client{slot};
  ClientData *self = nullptr;
  std::vector<const kiv::vorl::Object *> notes;
  std::vector<const kiv::vorl::Object *> other_notes;

  NoteSong() {
    client.session([&](Root &root) {
      self = &*root.ext_add_client_data();
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args args;
      args.push(std::string("P")).push(std::string("X#Synth"));
      Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
      auto &pattern_class = dynamic_cast<PatternClassKbd &>(*plugin.ext_add_pattern_class());
      for (int i = 0; i < NBR_EVENTS; ++i) {
        notes.push_back(&*pattern_class.ext_add_note(i * 0.25, 0.25, 36 + i % 48, 0.5));
        other_notes.push_back(&*pattern_class.ext_add_note(i * 0.25, 0.25, 84, 0.5));
      }
    });
    // Selection order is not the range's.
    std::mt19937 rng(7);
    std::shuffle(notes.begin(), notes.end(), rng);
    std::shuffle(other_notes.begin(), other_notes.end(), rng);
  }
};

NoteSong &note_song() {
  static NoteSong s;
  return s;
}

void BM_ext_select_10000_notes_vs_sort_10000_pointers(benchmark::State &state) {
  NoteSong &song = note_song();
  Selection &selection = song.self->use_selection_sequence();
  bool other_flag = false;
  std::vector<const kiv::vorl::Object *> sorted;
  double select_ns = 0;
  double sort_ns = 0;
  const bool ok = time_pair(
      state,
      [&] {
        // Each turn selects 10,000 notes none of which was selected.
        other_flag = !other_flag;
        const auto &range = other_flag ? song.other_notes : song.notes;
        const double ns = time_ns([&] { song.client.session([&](Root &) { selection.ext_select(range, false); }); });
        if (selection.use().size() != NBR_EVENTS || !selection.contains<NoteKbd>() || !selection.accepts<Note>() ||
            !selection.contains(*range.front())) {
          state.SkipWithError("ext_select did not select the 10,000 notes");
          return -1.0;
        }
        return ns;
      },
      [&] {
        // The peer: sorting the same 10,000 pointers.
        const double ns = time_ns([&] {
          sorted = song.notes;
          std::sort(sorted.begin(), sorted.end());
        });
        if (!std::is_sorted(sorted.begin(), sorted.end()) || sorted.size() != NBR_EVENTS) {
          state.SkipWithError("the sort lost pointers");
          return -1.0;
        }
        return ns;
      },
      select_ns, sort_ns);
  if (ok) {
    report(state, "ext_select", "sort", select_ns, sort_ns, SELECT_MAX_RATIO);
  }
  state.SetItemsProcessed(state.iterations() * NBR_EVENTS);
}
BENCHMARK(BM_ext_select_10000_notes_vs_sort_10000_pointers)->Unit(benchmark::kMicrosecond)->Iterations(40);

// An SMF of one track just under the reader's 10,000,000-byte limit: notes
// on and off with running status, and a controller now and then.
struct BigSmf {
  std::string path;
  std::size_t notes = 0;

  BigSmf() {
    const char *dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr ? dir : "/tmp") + "/kiv_bench_tracks_" + std::to_string(::getpid()) + ".mid";
    std::vector<std::uint8_t> track;
    track.reserve(10000000);
    while (track.size() < 9999000 - 16) {
      const std::uint8_t note = static_cast<std::uint8_t>(36 + notes % 48);
      // delta 0, note on; delta 120, note off as a note-on of velocity 0.
      const std::uint8_t bytes[] = {0x00, 0x90, note, 100, 0x78, note, 0};
      track.insert(track.end(), bytes, bytes + sizeof bytes);
      ++notes;
      if (notes % 16 == 0) {
        const std::uint8_t cc[] = {0x00, 0xB0, 7, static_cast<std::uint8_t>(notes % 128)};
        track.insert(track.end(), cc, cc + sizeof cc);
      }
    }
    const std::uint8_t eot[] = {0x00, 0xFF, 0x2F, 0x00};
    track.insert(track.end(), eot, eot + sizeof eot);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint8_t head[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};
    out.write(reinterpret_cast<const char *>(head), sizeof head);
    const std::uint32_t size = static_cast<std::uint32_t>(track.size());
    const std::uint8_t chunk[] = {'M',
                                  'T',
                                  'r',
                                  'k',
                                  static_cast<std::uint8_t>(size >> 24),
                                  static_cast<std::uint8_t>(size >> 16),
                                  static_cast<std::uint8_t>(size >> 8),
                                  static_cast<std::uint8_t>(size)};
    out.write(reinterpret_cast<const char *>(chunk), sizeof chunk);
    out.write(reinterpret_cast<const char *>(track.data()), static_cast<std::streamsize>(track.size()));
  }
  ~BigSmf() { std::remove(path.c_str()); }
  BigSmf(const BigSmf &) = delete;
  BigSmf &operator=(const BigSmf &) = delete;
};

BigSmf &big_smf() {
  static BigSmf s;
  return s;
}

void BM_midi_file_info_read_info_vs_midi_file_init_10mb(benchmark::State &state) {
  BigSmf &smf = big_smf();
  double info_ns = 0;
  double init_ns = 0;
  const bool ok = time_pair(
      state,
      [&] {
        bool read_flag = false;
        std::size_t nbr_tracks = 0;
        std::size_t nbr_notes = 0;
        const double ns = time_ns([&] {
          MidiFileInfo info;
          read_flag = info.read_info(smf.path);
          nbr_tracks = info._track_arr.size();
          nbr_notes = nbr_tracks == 1 ? info._track_arr[0]._note_arr.size() : 0;
          benchmark::DoNotOptimize(info._track_arr.data());
        });
        if (!read_flag || nbr_tracks != 1 || nbr_notes != smf.notes) {
          state.SkipWithError("read_info did not give every note");
          return -1.0;
        }
        return ns;
      },
      [&] {
        // The peer: the reader alone on the same file.
        int err = 0;
        std::size_t nbr_tracks = 0;
        const double ns = time_ns([&] {
          kiv::tessor::midi::MidiFile file;
          err = file.init(smf.path.c_str());
          nbr_tracks = file.use_track_arr().size();
          benchmark::DoNotOptimize(&file.use_track_arr().front());
        });
        if (err != 0 || nbr_tracks != 1) {
          state.SkipWithError("the reader refused the file");
          return -1.0;
        }
        return ns;
      },
      info_ns, init_ns);
  if (ok) {
    report(state, "read_info", "init", info_ns, init_ns, READ_INFO_MAX_RATIO);
  }
}
BENCHMARK(BM_midi_file_info_read_info_vs_midi_file_init_10mb)->Unit(benchmark::kMillisecond)->Iterations(9);

struct DieCutSong {
  RecordingSlot slot;
  ModelClient client{slot};
  Track *track = nullptr;
  PatternClassKbd *pattern_class = nullptr;

  DieCutSong() {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      kiv::vorl::Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      kiv::vorl::Args args;
      args.push(std::string("P")).push(std::string("X#Synth"));
      Plugin &plugin = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
      track = &*plugin.ext_insert_track(3.0, false);
      pattern_class = &dynamic_cast<PatternClassKbd &>(*plugin.ext_add_pattern_class());
    });
  }
};

DieCutSong &die_cut_song() {
  static DieCutSong s;
  return s;
}

std::size_t instance_count(const Track &track) {
  std::size_t count = 0;
  for (const TemporalEvent &event : track._temporal_event_coll) {
    count += dynamic_cast<const PatternInstance *>(&event) != nullptr ? 1 : 0;
  }
  return count;
}

// n one-beat instances side by side, then one new instance from the middle
// of the first to the middle of the last: n - 2 erased, two cut. Only the
// cut's session is timed; a negative value when it left the wrong instances.
double time_die_cut(DieCutSong &song, int n) {
  song.client.session([&](Root &) {
    for (auto it = song.track->_temporal_event_coll.begin(); !it.is_end();) {
      auto current = it++;
      song.track->_temporal_event_coll.erase(current);
    }
    for (int i = 0; i < n; ++i) {
      song.track->ext_add_pattern_instance(*song.pattern_class, i, 1.0, 0.0, 0.0);
    }
  });
  const double ns = time_ns([&] {
    song.client.session([&](Root &) {
      auto it = song.track->ext_add_pattern_instance(*song.pattern_class, 0.5, n - 1.0, 0.0, 0.0);
      song.track->ext_die_cut(dynamic_cast<PatternInstance &>(*it), true);
    });
  });
  return instance_count(*song.track) == 3 ? ns : -1.0;
}

void BM_die_cut_1000_vs_100(benchmark::State &state) {
  DieCutSong &song = die_cut_song();
  double big_ns = 0;
  double small_ns = 0;
  auto run = [&](int n) {
    const double ns = time_die_cut(song, n);
    if (ns < 0.0) {
      state.SkipWithError("the die cut left the wrong instances");
    }
    return ns;
  };
  const bool ok = time_pair(state, [&] { return run(1000); }, [&] { return run(100); }, big_ns, small_ns);
  if (ok) {
    report(state, "die_cut_1000", "die_cut_100", big_ns, small_ns, DIE_CUT_MAX_RATIO);
  }
  state.SetItemsProcessed(state.iterations() * 1100);
}
BENCHMARK(BM_die_cut_1000_vs_100)->Unit(benchmark::kMicrosecond)->Iterations(40);

} // namespace
