#pragma once

// The sequence snapshot: everything the sequencer plays, derived on the
// editing side from the latest document and read by the audio thread
// without walking the document: the time map, per plug-in its advance,
// pattern records and automated parameters, per track its references.
//
// The data core keeps it double-buffered: the first change of a transaction
// copies the published snapshot (only its maps of shared records and the
// time map), each change duplicates the records it touches before changing
// them, and the commit publishes the copy. A published record never changes,
// save for replicas added to a pattern's replica map, which the audio thread
// never reads (it reaches a replica through the reference that holds it).
// Building operations ignore identifiers they do not know.

#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/lurn/SeqInfoPattern.h"
#include "kiv/lurn/SeqInfoPlugin.h"
#include "kiv/lurn/SeqInfoTrack.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <map>
#include <set>

namespace kiv::lurn {

class DataCoreDocInterface;
class DataDocument;

class SeqInfo {
public:
  // Where a pattern reference lives: the pattern it plays, the track's
  // plug-in and the track.
  class RefLocation {
  public:
    std::int32_t _pat_id = -1;
    std::int32_t _plug_id = -1;
    std::int32_t _track_id = -1;
  };
  using PluginSPtr = kiv::mem::SharedPtr<SeqInfoPlugin>;
  using TrackSPtr = kiv::mem::SharedPtr<SeqInfoTrack>;
  using PluginMap = std::map<std::int32_t, PluginSPtr>;
  using TrackMap = std::map<std::int32_t, TrackSPtr>;
  using TrackIdSet = std::set<std::int32_t>;

  // Empty: no plug-in, rate 0, maximum advance 0.
  explicit SeqInfo(DataCoreDocInterface &data_core);
  virtual ~SeqInfo() = default;
  // The working copy: shares every record.
  SeqInfo(const SeqInfo &) = default;
  SeqInfo &operator=(const SeqInfo &) = delete;

  // Reading (the audio thread on the published snapshot). The identifiers
  // must be in the snapshot.
  double get_sample_freq() const { return _sample_freq; }
  long get_max_advance() const { return _max_advance; }
  const SeqInfoLinearTime &use_silt() const { return _silt; }
  const SeqInfoPlugin &use_plugin(std::int32_t plug_id) const { return *_plugin_map.find(plug_id)->second; }
  const SeqInfoTrack &use_track(std::int32_t track_id) const { return *_track_map.find(track_id)->second; }
  const SeqInfoPattern &use_pattern(std::int32_t pat_id) const;
  const TrackIdSet &use_track_list_for_plug(std::int32_t plug_id) const {
    return _plug_to_track_map.find(plug_id)->second;
  }
  // The published document: the audio thread must not read the version the
  // writer clones and frees.
  const DataDocument &use_document() const;
  void notify_sequence_jump() const;
  void check_integrity() const;

  // Null for an identifier the snapshot lacks (writer side).
  const SeqInfoPlugin *use_plugin_tst(std::int32_t plug_id) const;
  const SeqInfoTrack *use_track_tst(std::int32_t track_id) const;
  const SeqInfoPattern *use_pattern_tst(std::int32_t pat_id) const;
  const PluginMap &use_plugin_map() const { return _plugin_map; }
  const TrackMap &use_track_map() const { return _track_map; }

  // Building, on the working copy.
  void set_sample_freq(double sample_freq);
  void update_tempos() { update_mastertrack_only(); }
  void update_bars();
  void add_plugin(std::int32_t plug_id);
  void remove_plugin(std::int32_t plug_id);
  void set_plugin_advance(std::int32_t plug_id, long advance);
  void add_track(std::int32_t track_id);
  void remove_track(std::int32_t track_id);
  void add_pattern(std::int32_t pat_id);
  void remove_pattern(std::int32_t pat_id);
  void update_pattern(std::int32_t pat_id);
  // Throws std::runtime_error when the new reference does not survive in
  // its track (the next reference hides it): the caller rolls back.
  void add_pat_ref(std::int32_t ref_id);
  void remove_pat_ref(std::int32_t ref_id);
  void update_pat_ref(std::int32_t ref_id);

private:
  void update_mastertrack_only();
  void compute_max_advance();
  void update_all_swing_connections_for_track(SeqInfoTrack &track);
  void remove_unused_swinged_replicas(std::int32_t pat_id);
  void update_plugin_autom_list(std::int32_t plug_id);
  std::int32_t find_plugin_for_pattern(std::int32_t pat_id) const;
  RefLocation find_loc_for_pat_ref(std::int32_t ref_id) const;
  // Replace the shared record by a fresh copy; null when absent.
  SeqInfoPlugin *duplicate_plugin(std::int32_t plug_id);
  SeqInfoTrack *duplicate_track(std::int32_t track_id);
  std::int32_t get_owner(std::int32_t pat_id) const;

  DataCoreDocInterface &_data_core;
  SeqInfoLinearTime _silt;
  PluginMap _plugin_map;
  TrackMap _track_map;
  std::map<std::int32_t, TrackIdSet> _plug_to_track_map;
  std::map<std::int32_t, std::int32_t> _pat_to_plug_map;
  std::map<std::int32_t, RefLocation> _ref_to_loc_map;
  double _sample_freq = 0;
  long _max_advance = 0;
};

} // namespace kiv::lurn
